; The Windows installer of Quarvix, made on Linux by tools/windows/package.sh
; with Debian's makensis:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder> -DFILES=<files.nsh>
;            -DICON=<sysicon.ico> -DOUTFILE=<setup.exe> quarvix.nsi
; STAGE holds the programs, the manual and the log format as the zip has
; them; FILES is the list of every file in it, written by package.sh as
; InstallFiles and RemoveFiles macros, so that the uninstaller removes
; exactly what was installed and nothing a user put beside it.
;
; For the user who runs it, without administrator rights, into
; %LOCALAPPDATA%\Programs\Quarvix; with /ALLUSERS (as an administrator) for
; every user of the computer, into Program Files. /S installs silently,
; /D=<folder> (last on the line) names the folder.
; The uninstaller keeps the user's settings and calibration
; (%APPDATA%\Quarvix) unless asked: a question, or /PURGE when silent.

Unicode true
; A 64-bit installer for 64-bit programs: its own registry view and Program
; Files are the programs' own.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!ifndef VERSION
  !error "VERSION must be given (-DVERSION=1.0.0)"
!endif
!include "${FILES}"

!define PRODUCT "Quarvix"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarvix"
!define APP_KEY "Software\Quarvix"
!define LOG_PROGID "Quarvix.Log"
!define ANALYSER "Quarvix_Data_Analizer.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; No elevation is asked for: a user installs for themselves.
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Quarvix"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "Quarvix"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Quarvix.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Quarvix"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var AllUsers

; HKLM and the common Start menu for every user, HKCU and the user's own
; otherwise; the registry root follows SHCTX.
!macro UseScope
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

; True ($0 = 1) when the option is on the command line.
!macro HasOption option
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "${option}" $R1
  ${If} ${Errors}
    StrCpy $0 0
  ${Else}
    StrCpy $0 1
  ${EndIf}
!macroend

Function .onInit
  StrCpy $AllUsers 0
  !insertmacro HasOption "/ALLUSERS"
  ${If} $0 == 1
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "Installing for all users needs administrator rights: start the installer as an administrator, or without /ALLUSERS to install for yourself." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
    ; /D= on the command line has set INSTDIR already; it wins.
    ${If} $INSTDIR == "$LOCALAPPDATA\Programs\Quarvix"
      StrCpy $INSTDIR "$PROGRAMFILES64\Quarvix"
    ${EndIf}
  ${EndIf}
  !insertmacro UseScope
FunctionEnd

Section "Quarvix and the log analyser" SecPrograms
  SectionIn RO
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Shortcuts start in the install folder, which holds no settings file, so
  ; the programs keep their files in the user's profile.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Quarvix"
  CreateShortcut "$SMPROGRAMS\Quarvix\Quarvix.lnk" "$INSTDIR\Quarvix.exe" "" "$INSTDIR\Quarvix.exe" 0
  ; The program on its built-in instrument, to try it without one.
  CreateShortcut "$SMPROGRAMS\Quarvix\Quarvix Demo.lnk" "$INSTDIR\Quarvix.exe" "--demo" "$INSTDIR\Quarvix.exe" 0
  CreateShortcut "$SMPROGRAMS\Quarvix\Quarvix Data Analyser.lnk" "$INSTDIR\${ANALYSER}" "" "$INSTDIR\${ANALYSER}" 0
  CreateShortcut "$SMPROGRAMS\Quarvix\Quarvix manual.lnk" "$INSTDIR\manual\index.html"

  ; Add/Remove Programs (Apps & features).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Quarvix"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quarvix.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ${If} $AllUsers == 1
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /ALLUSERS'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /ALLUSERS /S'
  ${Else}
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  ${EndIf}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  WriteRegStr SHCTX "${APP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${APP_KEY}" "Version" "${VERSION}"
SectionEnd

Section "Open .log files with the analyser" SecLogType
  ; The type's program, and the analyser among the programs of "Open with".
  WriteRegStr SHCTX "Software\Classes\${LOG_PROGID}" "" "Quarvix log"
  WriteRegStr SHCTX "Software\Classes\${LOG_PROGID}\DefaultIcon" "" "$INSTDIR\${ANALYSER},0"
  WriteRegStr SHCTX "Software\Classes\${LOG_PROGID}\shell\open\command" "" '"$INSTDIR\${ANALYSER}" "%1"'
  WriteRegStr SHCTX "Software\Classes\.log\OpenWithProgids" "${LOG_PROGID}" ""
  WriteRegStr SHCTX "Software\Classes\Applications\${ANALYSER}\SupportedTypes" ".log" ""
  WriteRegStr SHCTX "Software\Classes\Applications\${ANALYSER}\shell\open\command" "" '"$INSTDIR\${ANALYSER}" "%1"'
  ; The analyser opens .log files; what opened them before is kept, and
  ; given back by the uninstaller.
  ReadRegStr $0 SHCTX "Software\Classes\.log" ""
  ${If} $0 != "${LOG_PROGID}"
    WriteRegStr SHCTX "${APP_KEY}" "LogTypeBefore" "$0"
  ${EndIf}
  WriteRegStr SHCTX "Software\Classes\.log" "" "${LOG_PROGID}"
  ; Explorer reads the types again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPrograms} "Quarvix.exe, the log analyser, the converters quarvix-export.exe and quarvix-cli.exe, and the manual."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecLogType} "Double-clicking a .log file opens it in the Quarvix Data Analyser."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
  StrCpy $AllUsers 0
  !insertmacro HasOption "/ALLUSERS"
  StrCpy $AllUsers $0
  ; The uninstaller of an all-users install, started without the option
  ; (from its folder): the machine's key names this folder.
  ${If} $AllUsers == 0
    SetRegView 64
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 == $INSTDIR
      StrCpy $AllUsers 1
    ${EndIf}
  ${EndIf}
  !insertmacro UseScope
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Quarvix\Quarvix.lnk"
  Delete "$SMPROGRAMS\Quarvix\Quarvix Demo.lnk"
  Delete "$SMPROGRAMS\Quarvix\Quarvix Data Analyser.lnk"
  Delete "$SMPROGRAMS\Quarvix\Quarvix manual.lnk"
  RMDir "$SMPROGRAMS\Quarvix"

  ; The .log type back as it was, when it is still ours.
  ReadRegStr $0 SHCTX "Software\Classes\.log" ""
  ${If} $0 == "${LOG_PROGID}"
    ReadRegStr $1 SHCTX "${APP_KEY}" "LogTypeBefore"
    ${If} $1 == ""
      DeleteRegValue SHCTX "Software\Classes\.log" ""
    ${Else}
      WriteRegStr SHCTX "Software\Classes\.log" "" "$1"
    ${EndIf}
  ${EndIf}
  DeleteRegValue SHCTX "Software\Classes\.log\OpenWithProgids" "${LOG_PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.log\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.log"
  DeleteRegKey SHCTX "Software\Classes\${LOG_PROGID}"
  DeleteRegKey SHCTX "Software\Classes\Applications\${ANALYSER}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  !insertmacro RemoveFiles
  Delete "$INSTDIR\Uninstall.exe"
  ; Only folders left empty go: a user's own file keeps its folder.
  !insertmacro RemoveFolders
  RMDir "$INSTDIR"

  ; Last, so that while it is listed in Add/Remove Programs something of it
  ; is left to remove.
  DeleteRegKey SHCTX "${APP_KEY}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

  ; The user's settings, last port and calibration stay unless asked for:
  ; they are worth keeping for the next install.
  SetShellVarContext current
  !insertmacro HasOption "/PURGE"
  ${If} $0 == 0
  ${AndIfNot} ${Silent}
    MessageBox MB_YESNO|MB_DEFBUTTON2|MB_ICONQUESTION "Also remove your Quarvix settings and calibration files ($APPDATA\Quarvix)?" /SD IDNO IDNO +2
    StrCpy $0 1
  ${EndIf}
  ${If} $0 == 1
    Delete "$APPDATA\Quarvix\Quarvix.cfg"
    Delete "$APPDATA\Quarvix\Quarvix.com"
    Delete "$APPDATA\Quarvix\Quarvix.view"
    Delete "$APPDATA\Quarvix\analyser.conf"
    Delete "$APPDATA\Quarvix\*.cal"
    RMDir "$APPDATA\Quarvix"
  ${EndIf}
SectionEnd
