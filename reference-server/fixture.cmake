# voq_refserver_fixture(NAME <fixture> ADDRESS <127.0.0.x> [TOKEN <digits>] [PYTHON]
#                       TESTS <test>...)
#
# Gives the listed tests a server of their own: a setup test starts it in the background on
# ADDRESS, port 80, with an empty served tree under the build folder, and a cleanup test
# stops it. With PYTHON the server is Python's http.server (HTTP/1.0) instead of ours, to
# test the client against a server we did not write. The tests get, in their environment:
#   VOQ_REFSERVER_ADDRESS  the address
#   VOQ_REFSERVER_ROOT     the served tree (a Unix path; from Wine it is Z: + the path)
#   VOQ_REFSERVER_STATE    the server's folder: journal.txt, server.log, pid
#   VOQ_REFSERVER_TOKEN    the login token the server expects
# Tests change the server's behaviour and read its journal through its control requests
# (reference-server/ref_server.h), and put files into the served tree directly.
function(voq_refserver_fixture)
  cmake_parse_arguments(A "PYTHON" "NAME;ADDRESS;TOKEN" "TESTS" ${ARGN})
  set(state ${CMAKE_BINARY_DIR}/refserver/${A_NAME})
  set(root ${state}/root)
  if(NOT A_TOKEN)
    set(A_TOKEN 123456789012345678901234567890)
  endif()
  if(A_PYTHON)
    set(kind python)
  else()
    set(kind voq)
  endif()
  set(script ${CMAKE_SOURCE_DIR}/reference-server/fixture.sh)
  add_test(NAME ${A_NAME}_start
    COMMAND /bin/sh ${script} start ${kind} ${VOQ_REFSERVER} ${A_ADDRESS} ${root} ${state} ${A_TOKEN})
  add_test(NAME ${A_NAME}_stop COMMAND /bin/sh ${script} stop ${state})
  set_tests_properties(${A_NAME}_start PROPERTIES FIXTURES_SETUP ${A_NAME} LABELS fixture)
  set_tests_properties(${A_NAME}_stop PROPERTIES FIXTURES_CLEANUP ${A_NAME} LABELS fixture)
  foreach(t ${A_TESTS})
    set_property(TEST ${t} APPEND PROPERTY FIXTURES_REQUIRED ${A_NAME})
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT
      VOQ_REFSERVER_ADDRESS=${A_ADDRESS} VOQ_REFSERVER_ROOT=${root}
      VOQ_REFSERVER_STATE=${state} VOQ_REFSERVER_TOKEN=${A_TOKEN})
  endforeach()
endfunction()
