#pragma once

class QWidget;

namespace app {

// Gives each control built on `page` so far its tooltip (app/control_tips.h);
// a format's choice says what registering that format asks for.
void Apply_Control_Tips(QWidget& page);

}  // namespace app
