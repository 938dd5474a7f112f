find_package(GTest REQUIRED)
include(GoogleTest)

# ril_add_gtest(NAME SOURCES src... [LIBS lib...])
# Each test case runs in a process of its own: the library cannot be
# unloaded and ends the process on a modem reset.
function(ril_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
