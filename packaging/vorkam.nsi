; Installer of Vorkam and VkDiag for the current user only, without
; administrator rights. It installs the files of the zip into one folder,
; adds a Start-menu entry, offers Vorkam under "Open with" for .txt files in
; the user's own classes (nothing system-wide), and registers an uninstaller
; in Add/Remove Programs. The uninstaller removes exactly what was installed;
; the editor's settings stay unless the user asks for them to go (a question,
; or /REMOVESETTINGS on its command line; silent, they stay).
;
; makensis -DVERSION=1.1.5.2 -DVKDIAG_VERSION=1.0.0.1 -DARCH=i686|x86_64
;          -DSTAGE=<folder of the files> -DOUTFILE=<setup.exe> vorkam.nsi
; Silent use: setup.exe /S [/D=<folder>], Uninstall.exe /S [/REMOVESETTINGS].

Unicode true
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorkam"
!define APPLICATION_KEY "Software\Classes\Applications\Vorkam.exe"
!define OPEN_WITH_KEY "Software\Classes\.txt\OpenWithList\Vorkam.exe"
!define SETTINGS_KEY "Software\Tavo\Vorkam"

Name "Vorkam ${VERSION}"
Caption "Vorkam ${VERSION} Setup (${ARCH})"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vorkam"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey "ProductName" "Vorkam"
VIAddVersionKey "CompanyName" "Tavo"
VIAddVersionKey "FileDescription" "Vorkam ${VERSION} and VkDiag ${VKDIAG_VERSION} setup (${ARCH})"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) Tavo, the Vorkam developers; GNU GPL version 3"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The files, in one place for installing and removing them.
!macro VORKAM_FILES action
  !insertmacro ${action} "Vorkam.exe"
  !insertmacro ${action} "Vorkam.chm"
  !insertmacro ${action} "gpl-3.0-standalone.html"
  !insertmacro ${action} "VkDiag.dll"
  !insertmacro ${action} "VkDiag.h"
  !insertmacro ${action} "libVkDiag.dll.a"
  !insertmacro ${action} "vkdiag.chm"
  !insertmacro ${action} "README.txt"
!macroend
!macro INSTALL_FILE name
  File "${STAGE}/${name}"
!macroend
!macro REMOVE_FILE name
  Delete "$INSTDIR\${name}"
!macroend

Function .onInit
  SetShellVarContext current
  !if "${ARCH}" == "x86_64"
    ${IfNot} ${RunningX64}
      MessageBox MB_ICONSTOP "This is the 64-bit Vorkam and this Windows is 32-bit: use the i686 setup." /SD IDOK
      Abort
    ${EndIf}
  !endif
FunctionEnd

Section "Vorkam"
  SetOutPath "$INSTDIR"
  !insertmacro VORKAM_FILES INSTALL_FILE
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The shortcut starts the editor in its own folder, where the About box
  ; finds the licence page.
  CreateDirectory "$SMPROGRAMS\Vorkam"
  CreateShortCut "$SMPROGRAMS\Vorkam\Vorkam.lnk" "$INSTDIR\Vorkam.exe" "" "$INSTDIR\Vorkam.exe" 0

  WriteRegStr HKCU "${APPLICATION_KEY}" "FriendlyAppName" "Vorkam"
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".txt" ""
  WriteRegStr HKCU "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\Vorkam.exe" "%1"'
  WriteRegStr HKCU "${OPEN_WITH_KEY}" "" ""

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vorkam ${VERSION} (${ARCH})"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tavo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vorkam.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  ; SHCNE_ASSOCCHANGED: Explorer rereads the associations.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Uninstall"
  !insertmacro VORKAM_FILES REMOVE_FILE
  Delete "$INSTDIR\Uninstall.exe"
  ; Only an empty folder goes: files the user put there stay.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Vorkam\Vorkam.lnk"
  RMDir "$SMPROGRAMS\Vorkam"

  DeleteRegKey HKCU "${APPLICATION_KEY}"
  DeleteRegKey HKCU "${OPEN_WITH_KEY}"
  ; The keys above them only when nothing else is in them.
  DeleteRegKey /ifnosubkeys /ifnovalues HKCU "Software\Classes\.txt\OpenWithList"
  DeleteRegKey /ifnosubkeys /ifnovalues HKCU "Software\Classes\.txt"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  IfErrors 0 remove_settings
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Also remove your Vorkam settings (view options, window position and editor font)?" \
    /SD IDNO IDYES remove_settings
  Goto settings_done
remove_settings:
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifnosubkeys /ifnovalues HKCU "Software\Tavo"
settings_done:
SectionEnd
