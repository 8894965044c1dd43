# Empties the tests' home folders and makes each program's afresh, as a login
# gives them: the home, the XDG configuration, data and cache folders, and a
# runtime folder only its owner may enter (Qt complains of any other).
#
#   cmake -D HOMES=DIR -D PROGRAMS=NAME,NAME... -P make_test_homes.cmake
if(NOT HOMES OR NOT PROGRAMS)
  message(FATAL_ERROR "usage: cmake -D HOMES=DIR -D PROGRAMS=NAME,NAME... -P make_test_homes.cmake")
endif()
file(REMOVE_RECURSE ${HOMES})
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(program ${programs})
  set(home ${HOMES}/${program})
  file(MAKE_DIRECTORY ${home}/.config ${home}/.local/share ${home}/.cache ${home}/run)
  file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
