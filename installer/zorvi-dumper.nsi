; The Windows setup program of Zorvi Cart Dumper, made with makensis (Debian's nsis package) by
; tools/windows/pack.sh, which passes
;   -DVERSION=1.0         the program's version (project(VERSION) in CMakeLists.txt)
;   -DBIN_DIR=...         build-windows/bin: the programs, their DLLs and Qt's plugins
;   -DFILE_LIST=...       an include that pack.sh writes from BIN_DIR: INSTALL_FILES and
;                         UNINSTALL_FILES, the file and folder lines of both sections
;   -DOUT_FILE=...        build-windows/zorvi-dumper-VERSION-setup.exe
;   -DICON=...            (optional) the program's icon, for the setup and the uninstaller
; Silent install and uninstall: `setup.exe /S [/D=C:\Folder]`, `uninstall.exe /S`.

; A 64-bit setup for 64-bit programs (and Wine without its 32-bit half can run it).
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "pass -DVERSION= (tools/windows/pack.sh does)"
!endif
!ifndef BIN_DIR
  !error "pass -DBIN_DIR= (tools/windows/pack.sh does)"
!endif
!ifndef FILE_LIST
  !error "pass -DFILE_LIST= (tools/windows/pack.sh does)"
!endif
!ifndef OUT_FILE
  !error "pass -DOUT_FILE= (tools/windows/pack.sh does)"
!endif

!define PRODUCT "Zorvi Cart Dumper"
!define PUBLISHER "The Zorvi Cart Dumper developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZorviCartDumper"
!define START_MENU "$SMPROGRAMS\${PRODUCT}"

!include "MUI2.nsh"
!include "${FILE_LIST}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A folder chosen before (an update) is offered again; /D= on the command line wins over both.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin

!define MUI_ABORTWARNING
!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\zorvi-dumper.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Install"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !insertmacro INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${START_MENU}"
  CreateShortcut "${START_MENU}\${PRODUCT}.lnk" "$INSTDIR\zorvi-dumper.exe"
  CreateShortcut "${START_MENU}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorvi-dumper.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the setup put there, file by file, and the folders once empty: a folder the user
; chose that held other files keeps them.
Section "Uninstall"
  SetShellVarContext all
  Delete "${START_MENU}\${PRODUCT}.lnk"
  Delete "${START_MENU}\Uninstall ${PRODUCT}.lnk"
  RMDir "${START_MENU}"

  !insertmacro UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
