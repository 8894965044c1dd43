/*
 * Works in place on the string: a tail such as "ab \0 \0" becomes "ab".
 */
#include "stores/trim_nulls.h"

#include "core/text.h"

namespace stores {

void Trim_Nulls(std::string& text) {
    text = core::Trim_Blanks(text);
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
}

}  // namespace stores
