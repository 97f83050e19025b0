# Installs the build into a scratch folder (DESTDIR, prefix /usr) and checks that every file a
# user's system needs is there and that the pieces point at each other.
#   cmake -DBUILD_DIR=... -DSTAGE=... -P check_install.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(root ${STAGE}/usr)
set(expected
  bin/zorvi-dumper bin/zorvi-dump bin/zorvi-reader-sim
  lib/udev/rules.d/50-zorvi-reader.rules
  share/applications/org.example.zorvi_dumper.desktop
  share/metainfo/org.example.zorvi_dumper.metainfo.xml
  share/icons/hicolor/scalable/apps/zorvi-dumper.svg
  share/man/man1/zorvi-dump.1 share/man/man1/zorvi-dumper.1 share/man/man1/zorvi-reader-sim.1
  share/bash-completion/completions/zorvi-dump
  share/doc/zorvi-dumper/copyright
  share/zorvi-dumper/translations/zorvi_ja.qm share/zorvi-dumper/translations/zorvi_zh_CN.qm)
foreach(size IN ITEMS 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/zorvi-dumper.png)
endforeach()
set(missing)
foreach(file IN LISTS expected)
  if(NOT EXISTS ${root}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "missing from the install: ${missing}")
endif()

# The programs are programs.
foreach(program IN ITEMS zorvi-dumper zorvi-dump zorvi-reader-sim)
  file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${root}/bin/${program} RESOLVED_DEPENDENCIES_VAR ignored
       UNRESOLVED_DEPENDENCIES_VAR unresolved)
  if(unresolved)
    message(FATAL_ERROR "${program} needs libraries that are not there: ${unresolved}")
  endif()
endforeach()
execute_process(COMMAND ${root}/bin/zorvi-dump --version OUTPUT_VARIABLE version RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version MATCHES "^zorvi-dump ")
  message(FATAL_ERROR "the installed zorvi-dump does not run: ${result} ${version}")
endif()

# udev applies "uaccess" only from rules that sort before systemd's 73-seat-late.rules.
file(GLOB rules RELATIVE ${root}/lib/udev/rules.d ${root}/lib/udev/rules.d/*.rules)
foreach(rule IN LISTS rules)
  if(NOT rule STRLESS "73-seat-late.rules")
    message(FATAL_ERROR "${rule} sorts after 73-seat-late.rules: uaccess would not work")
  endif()
endforeach()

# The desktop entry starts an installed program and names an installed icon; the metainfo
# launches that entry.
file(STRINGS ${root}/share/applications/org.example.zorvi_dumper.desktop exec REGEX "^Exec=")
file(STRINGS ${root}/share/applications/org.example.zorvi_dumper.desktop icon REGEX "^Icon=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec "${exec}")
string(REGEX REPLACE "^Icon=" "" icon "${icon}")
if(NOT EXISTS ${root}/bin/${exec})
  message(FATAL_ERROR "the desktop entry starts \"${exec}\", which is not installed")
endif()
if(NOT EXISTS ${root}/share/icons/hicolor/scalable/apps/${icon}.svg)
  message(FATAL_ERROR "the desktop entry names the icon \"${icon}\", which is not installed")
endif()
file(READ ${root}/share/metainfo/org.example.zorvi_dumper.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">org.example.zorvi_dumper.desktop</launchable>")
  message(FATAL_ERROR "the metainfo does not launch the installed desktop entry")
endif()
# A release entry for the version the programs report.
if(NOT metainfo MATCHES "<release version=\"${VERSION}\" date=\"[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\"")
  message(FATAL_ERROR "the metainfo has no release entry for version ${VERSION}")
endif()
# The copyright file in the machine-readable format, every Files paragraph with its licence.
file(READ ${root}/share/doc/zorvi-dumper/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
  message(FATAL_ERROR "the copyright file is not in the machine-readable format")
endif()
string(REGEX MATCHALL "\nFiles: [^\n]+\nCopyright: [^\n]+(\n [^\n]+)*\nLicense: [^\n]+" paragraphs "${copyright}")
string(REGEX MATCHALL "\nFiles: " files "${copyright}")
list(LENGTH paragraphs complete)
list(LENGTH files all)
if(all EQUAL 0 OR NOT complete EQUAL all)
  message(FATAL_ERROR "a Files paragraph of the copyright file lacks its Copyright or License")
endif()
