# Builds the .deb from the build folder and checks what apt-get will see: the dependencies that
# dpkg-shlibdeps found in the programs, and the files.
#   cmake -DCPACK=... -DBUILD_DIR=... -DOUT_DIR=... -P check_package.cmake
file(REMOVE_RECURSE ${OUT_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUT_DIR}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs ${OUT_DIR}/zorvi-dumper_*.deb)
if(NOT result EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack -G DEB failed:\n${output}")
endif()
list(GET debs 0 deb)

execute_process(COMMAND dpkg-deb -f ${deb} Depends OUTPUT_VARIABLE depends RESULT_VARIABLE result)
foreach(package IN ITEMS libc6 libftdi1-2 libusb-1.0-0 libqt6core6 libqt6widgets6 zlib1g qt6-qpa-plugins
    libqt6sql6 libqt6sql6-sqlite)
  if(NOT depends MATCHES "(^|, )${package}( |,|$)")
    message(FATAL_ERROR "the package does not depend on ${package}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb -c ${deb} OUTPUT_VARIABLE contents)
foreach(file IN ITEMS ./usr/bin/zorvi-dumper ./usr/bin/zorvi-dump ./usr/bin/zorvi-reader-sim
                      ./usr/lib/udev/rules.d/50-zorvi-reader.rules
                      ./usr/share/applications/org.example.zorvi_dumper.desktop
                      ./usr/share/man/man1/zorvi-dump.1 ./usr/share/zorvi-dumper/translations/zorvi_ja.qm)
  string(FIND "${contents}" " ${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} is not in the package:\n${contents}")
  endif()
endforeach()
