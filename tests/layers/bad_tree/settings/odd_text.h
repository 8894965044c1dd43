/* Defines text holding a semicolon and an open bracket, then includes a capture header. */
const char* text = "a;b[c";
#include "capture/url_search.h"
