# The Windows build, cross-compiled with cmake/mingw-w64.cmake (`./run.sh windows`): what differs
# from the Linux build. Included by the top-level CMakeLists.txt when WIN32.

# The programs and every DLL and Qt plugin they load go to build-windows/bin/, so that the folder
# runs as it is (under Wine or on Windows) and is what the installer packs.
set(ZORVI_WINDOWS_BIN ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZORVI_WINDOWS_BIN})

# Sources that build on POSIX systems only and have no place on Windows: the libftdi backend
# (libftdi and libusb are not used on Windows), the tty backend (termios) and the listing of its
# ports (/dev and sysfs; com_port_listing_windows lists Windows' COM ports), and the reader model's
# pseudo-terminal server. zorvi_layer() leaves them out.
set(ZORVI_POSIX_ONLY_SOURCES ".*/(device/ftdi_backend|device/ftdi_bus_listing|device/ftdi_found_devices|device/tty_backend|sim/pty_server)\\.(cpp|h)$|.*/device/serial_port_listing\\.cpp$")
# Their tests, which zorvi_test_area() (tests/CMakeLists.txt) leaves out, and the tests of what
# only Linux has: the sysfs port listing, the udev rule, the man pages and the completion, and
# the end-to-end runs against the reader model on a pseudo-terminal.
set(ZORVI_POSIX_ONLY_TESTS
  ".*/tests/(device/(tty_backend|serial_port_listing|udev_rule)|sim/pty_server|cli/(end_to_end|bram_end_to_end|man_pages))_test\\.cpp$")

# Test programs and programs the build runs go through Wine with a prefix of the build folder's own
# (tools/windows/wine-run.sh), finding the DLLs and plugins in bin/.
if(CMAKE_CROSSCOMPILING)
  set(ZORVI_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "The Wine prefix the tests run in")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/windows/wine-run.sh
      --prefix ${ZORVI_WINE_PREFIX} --bin ${ZORVI_WINDOWS_BIN} --)
endif()

# The DLLs the programs need at run time, copied into bin/: Qt's libraries and plugins (platforms,
# styles, sqldrivers in their folders beside the programs, where Qt looks first) and MinGW-w64's
# runtime (libstdc++, libgcc, winpthread).
set(ZORVI_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "MinGW-w64 runtime ${dll} not found (${CMAKE_CXX_COMPILER} -print-file-name)")
  endif()
  list(APPEND ZORVI_RUNTIME_DLLS ${path})
endforeach()

function(zorvi_windows_runtime)
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory
    ${ZORVI_WINDOWS_BIN}/platforms ${ZORVI_WINDOWS_BIN}/styles ${ZORVI_WINDOWS_BIN}/sqldrivers)
  set(libraries ${ZORVI_RUNTIME_DLLS})
  foreach(module Core Gui Widgets Sql)
    list(APPEND libraries $<TARGET_FILE:Qt6::${module}>)
  endforeach()
  list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${libraries} ${ZORVI_WINDOWS_BIN}/)
  # QtTest serves the test programs alone: beside them, not in what is packed.
  if(TARGET Qt6::Test)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::Test> ${CMAKE_BINARY_DIR}/tests/)
  endif()
  foreach(entry QWindowsIntegrationPlugin:platforms QMinimalIntegrationPlugin:platforms QWindowsVistaStylePlugin:styles
                QSQLiteDriverPlugin:sqldrivers)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 plugin)
    list(GET entry 1 folder)
    if(NOT TARGET Qt6::${plugin})
      message(FATAL_ERROR "The Windows Qt has no ${plugin}")
    endif()
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
      $<TARGET_FILE:Qt6::${plugin}> ${ZORVI_WINDOWS_BIN}/${folder}/)
  endforeach()
  add_custom_target(zorvi_windows_runtime ALL ${commands} VERBATIM)
  add_dependencies(windows_package zorvi_windows_runtime zorvi-dumper zorvi-dump)
  # Every program of the build waits for them: a test program may be run as soon as it is linked.
  get_property(subdirectories DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(directory ${CMAKE_SOURCE_DIR} ${subdirectories})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        add_dependencies(${target} zorvi_windows_runtime)
      endif()
    endforeach()
  endforeach()
endfunction()

# The tests are listed when ctest runs, not at build time: listing runs each test program, under
# Wine here, which is slow and needs the prefix.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The setup program and the portable zip of bin/ (installer/zorvi-dumper.nsi), into the build
# folder: `cmake --build build-windows --target windows_package`.
add_custom_target(windows_package
  COMMAND ${CMAKE_SOURCE_DIR}/tools/windows/pack.sh --version ${PROJECT_VERSION}
          --bin ${ZORVI_WINDOWS_BIN} --out ${CMAKE_BINARY_DIR}
  VERBATIM USES_TERMINAL)
