# Helpers shared by every target of the tree.

# norvak_add_dll(<target> OUTPUT_NAME <file name without .dll> DEF <def file>
#                SOURCES <files...> LIBS <libraries...>)
# A thin DLL: exports come from the .def file (plain stdcall names), the code from static libraries.
function(norvak_add_dll target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;DEF" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES} ${ARG_DEF})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${ARG_OUTPUT_NAME}" SUFFIX ".dll")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
endfunction()

# norvak_add_test(<target> SOURCES <files...> LIBS <libraries...> [TIMEOUT <s>] [LOCK <resource>])
# One Wine process per program; ctest runs it from the shared output folder.
function(norvak_add_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT;LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${NORVAK_OUTPUT_DIR})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 240)
  endif()
  set_tests_properties(${target} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LOCK)
    set_tests_properties(${target} PROPERTIES RESOURCE_LOCK ${ARG_LOCK})
  endif()
endfunction()
