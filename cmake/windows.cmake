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
# the end-to-end runs against the reader model on a pseudo-terminal, and the shelf's end-to-end
# runs, which give zorvi-dump a data folder of their own through $XDG_DATA_HOME (Windows finds it
# through the shell; the shelf itself is tested in the dump tests).
set(ZORVI_POSIX_ONLY_TESTS
  ".*/tests/(device/(tty_backend|serial_port_listing|udev_rule)|sim/pty_server|cli/(end_to_end|bram_end_to_end|man_pages|shelf_end_to_end))_test\\.cpp$")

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
  # Qt's own translations (its dialogs' buttons) for the languages the program has, beside ours in
  # bin/translations/, where the program looks on Windows (app/translation_loader.cpp).
  set(qt_translations)
  file(GLOB ts_files ${CMAKE_SOURCE_DIR}/translations/zorvi_*.ts)
  foreach(ts ${ts_files})
    get_filename_component(language ${ts} NAME_WE)
    string(REGEX REPLACE "^zorvi_" "" language ${language})
    set(qm ${QT_HOST_PATH}/share/qt6/translations/qtbase_${language}.qm)
    if(NOT EXISTS ${qm})
      message(FATAL_ERROR "${qm} not found: install Debian's qt6-translations-l10n (tools/windows/build-qt.sh does)")
    endif()
    list(APPEND qt_translations ${qm})
  endforeach()
  if(qt_translations)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVI_WINDOWS_BIN}/translations
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_translations} ${ZORVI_WINDOWS_BIN}/translations/)
  endif()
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
        get_target_property(has_manifest ${target} ZORVI_HAS_MANIFEST)
        if(NOT has_manifest)
          target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/manifest.rc)
          set_source_files_properties(${CMAKE_BINARY_DIR}/generated/manifest.rc DIRECTORY ${directory}
            PROPERTIES OBJECT_DEPENDS ${ZORVI_WINDOWS_MANIFEST})
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# Every program carries the UTF-8 manifest (resources/windows/zorvi.manifest): its command line,
# file names and console text are then UTF-8, as on Linux. The two programs also carry their icon
# and version information (resources/windows/program.rc.in); the others the manifest alone.
enable_language(RC)
set(ZORVI_WINDOWS_MANIFEST ${CMAKE_SOURCE_DIR}/resources/windows/zorvi.manifest)
set(ZORVI_WINDOWS_ICON ${CMAKE_BINARY_DIR}/generated/zorvi-dumper.ico)
find_program(ZORVI_ICOTOOL icotool)
if(NOT ZORVI_ICOTOOL)
  message(FATAL_ERROR "icotool not found: install Debian's icoutils (tools/windows/build-qt.sh does)")
endif()
set(ZORVI_ICON_SIZES 16 24 32 48 64 128)
set(ZORVI_ICON_PNGS)
foreach(size ${ZORVI_ICON_SIZES})
  list(APPEND ZORVI_ICON_PNGS ${CMAKE_SOURCE_DIR}/resources/icons/zorvi-dumper-${size}.png)
endforeach()
# The 256-pixel image stays PNG inside the icon (-r), as Windows expects at that size.
add_custom_command(OUTPUT ${ZORVI_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${ZORVI_ICOTOOL} -c -o ${ZORVI_WINDOWS_ICON} ${ZORVI_ICON_PNGS}
          -r ${CMAKE_SOURCE_DIR}/resources/icons/zorvi-dumper-256.png
  DEPENDS ${ZORVI_ICON_PNGS} ${CMAKE_SOURCE_DIR}/resources/icons/zorvi-dumper-256.png
  VERBATIM)
add_custom_target(zorvi_windows_icon DEPENDS ${ZORVI_WINDOWS_ICON})
set(ZORVI_RC_VERSION "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
if(PROJECT_VERSION_PATCH)
  set(ZORVI_RC_VERSION "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
endif()
configure_file(${CMAKE_SOURCE_DIR}/resources/windows/manifest.rc.in ${CMAKE_BINARY_DIR}/generated/manifest.rc @ONLY)

# Gives `target` (zorvi-dumper, zorvi-dump) its icon, version information and manifest.
function(zorvi_windows_program_resources target description)
  set(ZORVI_RC_NAME ${target})
  set(ZORVI_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/windows/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ZORVI_WINDOWS_ICON};${ZORVI_WINDOWS_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} zorvi_windows_icon)
  set_property(TARGET ${target} PROPERTY ZORVI_HAS_MANIFEST ON)
endfunction()

# The tests are listed when ctest runs, not at build time: listing runs each test program, under
# Wine here, which is slow and needs the prefix.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The setup program and the zip of bin/ (installer/zorvi-dumper.nsi), into the build
# folder: `cmake --build build-windows --target windows_package`.
add_custom_target(windows_package
  COMMAND ${CMAKE_SOURCE_DIR}/tools/windows/pack.sh --version ${PROJECT_VERSION}
          --bin ${ZORVI_WINDOWS_BIN} --out ${CMAKE_BINARY_DIR} --icon ${ZORVI_WINDOWS_ICON}
  VERBATIM USES_TERMINAL)
