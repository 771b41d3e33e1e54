# Wine and an X server as CTest fixtures, so that every test of a Windows
# build runs alone (`ctest -R <name>`) in a fresh build folder: CTest adds the
# set-up and clean-up tests of the fixtures a chosen test requires.
#
# An environment <env> ("wine", "wine-dpi144", ...) lives in the folder
# <build>/<env>: its prefix, made once per build folder, and the X display of
# the current run. Its tests and fixtures:
#   <env>.xvfb-start    FIXTURES_SETUP   <env>.xvfb     an Xvfb of the environment's size
#   <env>.prefix        FIXTURES_SETUP   <env>.prefix   the prefix and its wineserver
#                                                      (requires <env>.xvfb)
#   <env>.prefix-stop   FIXTURES_CLEANUP <env>.prefix   wineserver -k for that prefix
#   <env>.xvfb-stop     FIXTURES_CLEANUP <env>.xvfb     ends that Xvfb
# Tests that run Windows programs start through `wine-env.sh run <folder>`,
# which gives them that prefix and display.

include_guard(GLOBAL)

# TRUE when this build's programs run here: 64-bit ones always, 32-bit ones
# only where the machine executes i386 code.
function(quorrel_wine_usable var)
  get_property(known GLOBAL PROPERTY quorrel_wine_usable SET)
  if(known)
    get_property(usable GLOBAL PROPERTY quorrel_wine_usable)
    set(${var} ${usable} PARENT_SCOPE)
    return()
  endif()
  set(usable TRUE)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-env.sh i386 RESULT_VARIABLE rc
                    OUTPUT_VARIABLE reason OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0)
      set(usable FALSE)
      message(STATUS "No tests under Wine for this i686 build: ${reason}")
    endif()
  endif()
  set_property(GLOBAL PROPERTY quorrel_wine_usable ${usable})
  set(${var} ${usable} PARENT_SCOPE)
endfunction()

# quorrel_wine_env(<env> <screen> [<dpi>] [LABELS <label>...]): the fixtures
# of an environment, once per build folder. Without a dpi the prefix keeps
# Wine's 96 (100 %).
function(quorrel_wine_env env screen)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LABELS")
  get_property(done GLOBAL PROPERTY quorrel_wine_env_${env})
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY quorrel_wine_env_${env} TRUE)
  set(dir ${CMAKE_BINARY_DIR}/${env})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/config "QUORREL_SCREEN=${screen}\nQUORREL_DPI=${arg_UNPARSED_ARGUMENTS}\n")

  foreach(step xvfb-start prefix prefix-stop xvfb-stop)
    add_test(NAME ${env}.${step}
             COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-env.sh ${step} ${dir})
  endforeach()
  set_tests_properties(${env}.xvfb-start PROPERTIES FIXTURES_SETUP ${env}.xvfb)
  set_tests_properties(${env}.xvfb-stop PROPERTIES FIXTURES_CLEANUP ${env}.xvfb)
  # The first run makes the prefix, which takes a while.
  set_tests_properties(${env}.prefix PROPERTIES FIXTURES_SETUP ${env}.prefix
                                                FIXTURES_REQUIRED ${env}.xvfb TIMEOUT 600)
  set_tests_properties(${env}.prefix-stop PROPERTIES FIXTURES_CLEANUP ${env}.prefix
                                                     FIXTURES_REQUIRED ${env}.xvfb)
  if(arg_LABELS)
    set_tests_properties(${env}.xvfb-start ${env}.prefix ${env}.prefix-stop ${env}.xvfb-stop
                         PROPERTIES LABELS "${arg_LABELS}")
  endif()
endfunction()

# The command that runs a program in an environment.
function(quorrel_wine_run var env)
  set(${var} bash ${CMAKE_SOURCE_DIR}/scripts/wine-env.sh run ${CMAKE_BINARY_DIR}/${env} PARENT_SCOPE)
endfunction()

# quorrel_wine_tests(<env> <test>...): the tests need that environment.
function(quorrel_wine_tests env)
  set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED ${env}.xvfb ${env}.prefix)
endfunction()
