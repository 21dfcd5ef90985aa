# qv_library(NAME SOURCES a.cpp b.cpp DEPS lib1 lib2)
#   A static library with its public headers in include/ of the calling folder.
function(qv_library NAME)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${NAME} STATIC ${A_SOURCES})
    target_include_directories(${NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                          PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${NAME} PUBLIC ${A_DEPS})
endfunction()

# qv_tests(NAME SOURCES a_test.cpp DEPS lib1 [GUI])
#   The test executable NAME_tests, registered with CTest under the prefix "NAME.".
#   Core tests get a main without Qt; GUI tests get plattest's main (QApplication offscreen).
function(qv_tests NAME)
    cmake_parse_arguments(A "GUI" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${NAME}_tests ${A_SOURCES})
    if(A_GUI)
        set(main plattest)
    else()
        set(main plattest_core)
    endif()
    target_link_libraries(${NAME}_tests PRIVATE ${A_DEPS} ${main} GTest::gtest GTest::gmock)
    if(TARGET store_testing)
        target_link_libraries(${NAME}_tests PRIVATE store_testing)
    endif()
    target_include_directories(${NAME}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/test)
    target_compile_definitions(${NAME}_tests PRIVATE
        QV_TEST_OUTPUT_DIR="${QV_TEST_OUTPUT_DIR}"
        QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/test/data"
        QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        QV_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${NAME}_tests TEST_PREFIX "${NAME}." DISCOVERY_MODE PRE_TEST
                         DISCOVERY_TIMEOUT 60)
endfunction()
