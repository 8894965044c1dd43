# The layer check run on a small tree that breaks each rule once, beside
# includes the rules allow: it must fail and name exactly these lines.
#   cmake -D CHECK=<check_layers.cmake> -D TREE=<bad_tree> -P expect_violations.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -D ROOT=${TREE} -P ${CHECK} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks the layers:\n${output}")
endif()
set(expected
    "platform/clock.cpp: the platform interfaces are headers only"
    "platform/posix/uses_qt.h:2: includes \"platform/qt/qt_strings.h\", which needs Qt, outside the qt/ folders"
    "core/reaches_up.h:6: includes \"stores/formats.h\": core/ may not use stores/"
    "settings/odd_text.h:2: includes \"capture/url_search.h\": settings/ may not use capture/"
    "bridge/uses_settings.h:2: includes \"settings/options.h\": bridge/ may not use settings/"
    "stores/with_qt.cpp:1: includes <QString>, a Qt header, outside app/qt/, watch/qt/ and platform/qt/"
    "app/program.h:1: includes <QObject>, a Qt header, outside app/qt/, watch/qt/ and platform/qt/"
    "stores/with_qt.cpp:3: includes \"app/save_flow.h\": stores/ may not use app/"
    "cli/uses_watch.h:3: includes \"watch/watch_tick.h\": cli/ may not use watch/")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not reported: ${line}\nthe check said:\n${output}")
  endif()
endforeach()
# Nothing the rules allow is reported: as many findings as expected lines.
list(LENGTH expected count)
string(FIND "${output}" "${count} include(s) break the layers" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected ${count} findings; the check said:\n${output}")
endif()
