# The tests of the Windows build: GoogleTest built from Debian's sources with the cross compiler,
# every suite run under Wine (CMAKE_CROSSCOMPILING_EMULATOR, scripts/lib/wine-run) in a private
# Wine prefix under the build folder, and the suites that test Linux's own mechanics left out by
# name.

set(ZEL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian package googletest)")
if(NOT EXISTS ${ZEL_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are not in ${ZEL_GTEST_SOURCE_DIR} (apt-get install googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZEL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# It names its targets GTest::gtest, GTest::gmock, ... itself. Its own warnings are not ours.
foreach(target gtest gtest_main gmock gmock_main)
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "-w")
endforeach()

# Wine's own processes end with the run: the first test sets the prefix up, the last ends its
# wineserver (and with it anything left in the prefix).
set(ZEL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "The Wine prefix the Windows tests run in")
set(ZEL_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/lib/wine-run)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEL_WINE_RUN} --prefix ${ZEL_WINE_PREFIX})
add_test(NAME wine_prefix_up COMMAND ${ZEL_WINE_RUN} --prepare)
add_test(NAME wine_prefix_down COMMAND ${ZEL_WINE_RUN} --end)
set_tests_properties(wine_prefix_up PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "ZEL_WINE_PREFIX=${ZEL_WINE_PREFIX}")
set_tests_properties(wine_prefix_down PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "ZEL_WINE_PREFIX=${ZEL_WINE_PREFIX}")
# A whole suite runs in a few processes, so its time limit is the sum of its cases'.
set(ZEL_TEST_PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
# The long suites in shards, so two cores share them.
set(ZEL_TEST_SHARDS_mirror 4)
set(ZEL_TEST_SHARDS_ice 2)
set(ZEL_TEST_SHARDS_sim 2)

# Left out on Windows, each for a reason of its own:
set(ZEL_LINUX_ONLY_TESTS
  # the layering is a property of the sources, the same for every system: checked on Linux
  structure/layers_test.cpp
  # Linux's object namespace: files in a 0700 folder, byte-range locks, robust pthread mutexes;
  # Windows' kernel objects have their own suite (platform/win/named_objects_test.cpp)
  platform/named_mutex_test.cpp platform/named_shared_memory_test.cpp platform/object_namespace_test.cpp
  # folders owned by another user, modes, links, /proc: Linux's ownership rules
  platform/private_dir_test.cpp
  # signals (Windows' console and window messages: tests/windows/programs.sh)
  platform/stop_watch_test.cpp
  # the AF_UNIX carrier of the bus (Windows' pipe carrier: platform/win/pipe_bus_test.cpp)
  platform/vbus_connection_test.cpp platform/vbus_layout_test.cpp
  # hidapi (hidraw) and libusb: Linux's real-device backends
  platform/system_backends_test.cpp
  # tells a thread blocked in the lock by its state in /proc
  lock/mutex2_test.cpp
  # separate processes started with fork/exec, signals, the control socket (AF_UNIX): the same
  # behaviours under Wine are checked by the programs' test (tests/windows/programs.sh)
  lock/one_instance_test.cpp lock/one_instance2_test.cpp lock/ice_global_mutex_test.cpp
  lock/ice_global_data_test.cpp lock/share_area_test.cpp
  ice/session_processes_test.cpp ice/zelctl_held_test.cpp ice/zelctl_lock_test.cpp ice/zelctl_tools_test.cpp
  ice/command_flows_test.cpp ice/session_open_test.cpp
  mirror/zelctl_lcd_test.cpp mirror/mirror_faults_test.cpp ice/support/program_run.cpp
  sim/sim_control_test.cpp sim/sim_program_test.cpp
)
