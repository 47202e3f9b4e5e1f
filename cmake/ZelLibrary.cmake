# zel_library(NAME [SUBDIRS dir...] [DEPENDS lib...])
# One library per native folder: the folder's own *.cpp files (not its subfolders, except those
# named in SUBDIRS, such as the system's own posix/ or win/) make a static library `zel_NAME`; a
# folder without sources yet gives an interface library of the same name, so that the layers
# above can already link to it. Headers are included as "folder/file.h".
function(zel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SUBDIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(subdir ${ARG_SUBDIRS})
    file(GLOB subdir_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.cpp")
    list(APPEND sources ${subdir_sources})
  endforeach()
  if(sources)
    add_library(zel_${name} STATIC ${sources})
    target_include_directories(zel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(zel_${name} PUBLIC ${ARG_DEPENDS} PRIVATE zel_warnings)
  else()
    add_library(zel_${name} INTERFACE)
    target_include_directories(zel_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(zel_${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# zel_tests(AREA LIBS...): every tests/cpp/AREA/*_test.cpp becomes one GoogleTest program
# `zel_test_AREA` registered with CTest; every *_bench.cpp one Google Benchmark program.
function(zel_tests area)
  set(libs ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_test.cpp")
  file(GLOB win_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/win/*_test.cpp")
  file(GLOB support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/support/*.cpp")
  if(WIN32)
    # Suites of Linux's own mechanics, or of separate processes, are left out by name
    # (cmake/WindowsTests.cmake says why for each); the Windows-only suites in win/ come in.
    foreach(left_out ${ZEL_LINUX_ONLY_TESTS})
      list(REMOVE_ITEM tests "${CMAKE_CURRENT_SOURCE_DIR}/${left_out}")
      list(REMOVE_ITEM support "${CMAKE_CURRENT_SOURCE_DIR}/${left_out}")
    endforeach()
    list(APPEND tests ${win_tests})
  endif()
  if(tests)
    add_executable(zel_test_${area} ${tests} ${support})
    target_link_libraries(zel_test_${area} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main
      Threads::Threads zel_warnings)
    target_include_directories(zel_test_${area} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    if(WIN32)
      # Under Wine every process start is costly and now and then hangs on its way out: each suite
      # runs as a few processes (GoogleTest's shards) rather than one per case.
      zel_test_shards(${area})
    else()
      gtest_discover_tests(zel_test_${area} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "ZEL_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}")
    endif()
  endif()
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  file(GLOB benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_bench.cpp")
  foreach(bench ${benches})
    get_filename_component(stem ${bench} NAME_WE)
    add_executable(${stem} ${bench} ${support})
    target_link_libraries(${stem} PRIVATE ${libs} benchmark::benchmark Threads::Threads zel_warnings)
    target_include_directories(${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY ZEL_BENCHMARKS ${stem})
  endforeach()
endfunction()

# zel_test_shards(AREA): CTest tests zel_test_AREA/0 .. /N-1 (N = ZEL_TEST_SHARDS_AREA, 1 when
# unset), each running its share of the suite's cases under the Windows build's emulator.
function(zel_test_shards area)
  set(count 1)
  if(DEFINED ZEL_TEST_SHARDS_${area})
    set(count ${ZEL_TEST_SHARDS_${area}})
  endif()
  math(EXPR last "${count} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME zel_test_${area}/${shard} COMMAND zel_test_${area})
    set_tests_properties(zel_test_${area}/${shard} PROPERTIES ${ZEL_TEST_PROPERTIES}
      ENVIRONMENT "ZEL_TEST_BINARY_DIR=${PROJECT_BINARY_DIR};GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${shard};ZEL_WINE_PREFIX=${ZEL_WINE_PREFIX}")
  endforeach()
endfunction()
