; Installer of Vorkam and VkDiag for the current user only, without
; administrator rights. It installs the files of the zip into one folder,
; adds a Start-menu entry, offers Vorkam under "Open with" for .txt files in
; the user's own classes (nothing system-wide), and registers an uninstaller
; in Add/Remove Programs. The uninstaller removes exactly what was installed;
; the editor's settings stay unless the user asks for them to go (a question,
; or /REMOVESETTINGS on its command line; silent, they stay).
;
; Neither touches a folder whose Vorkam.exe is running: they ask the user to
; close it (silent: exit code 3), and any file or registry operation that
; fails stops them (exit code 2) before the uninstaller or the registration
; is removed, so that what is left can still be uninstalled; a failed
; install puts back what an earlier install in the folder had and removes
; what it added. Installs in two
; folders share one registration (the Add/Remove entry, "Open with" and the
; Start-menu entry name one folder, the last installed); an uninstaller
; removes those only while they name its own folder.
;
; makensis -DVERSION=1.1.5.2 -DVKDIAG_VERSION=1.0.0.1 -DARCH=i686|x86_64
;          -DSTAGE=<folder of the files> -DUNINSTALL_STAGE=<Uninstall.exe>
;          -DOUTFILE=<setup.exe> vorkam.nsi
; Silent use: setup.exe /S [/D=<folder>], Uninstall.exe /S [/REMOVESETTINGS].
; Uninstall.exe (uninstall_stage.nsi) refuses while the folder's editor runs
; (silent: exit code 3); otherwise it starts the uninstaller written here,
; Uninstall-core.exe, which hands the work to a copy of itself in the
; temporary folder, and returns at once, with 0. Uninstall.exe /S
; _?=<folder> has the work done in place, so its exit code is the result;
; both programs (and so the folder) then stay, for the caller to delete.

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

; A file that cannot be written stops the installation (Retry or Cancel;
; silent, it fails with exit code 2) instead of being skipped.
AllowSkipFiles off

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
  ClearErrors
  Delete "$INSTDIR\${name}"
  ${If} ${Errors}
    !insertmacro FAIL "Cannot remove $INSTDIR\${name}."
  ${EndIf}
!macroend

; A failed install leaves the folder as it found it: what an earlier install
; had there is kept in the installer's own temporary folder until this one
; is whole, and put back when it fails; what this install added is removed.
Var EarlierFiles   ; the copies: $PLUGINSDIR\earlier
Var Replacing      ; 1 once the folder's files may have been changed
Var FolderExisted  ; 1 when $INSTDIR was there before
Var LinkExisted    ; 1 when the Start-menu entry was there before
!macro KEEP_FILE name
  ${If} ${FileExists} "$INSTDIR\${name}"
    ClearErrors
    CopyFiles /SILENT "$INSTDIR\${name}" "$EarlierFiles"
    !insertmacro FAIL_ON_ERRORS "Cannot keep a copy of $INSTDIR\${name} while it is replaced."
  ${EndIf}
!macroend
!macro PUT_BACK_FILE name
  ${If} ${FileExists} "$EarlierFiles\${name}"
    CopyFiles /SILENT "$EarlierFiles\${name}" "$INSTDIR"
  ${Else}
    Delete "$INSTDIR\${name}"
  ${EndIf}
!macroend

; Removes a program of the folder that may still be ending, trying again for
; up to 5 s; stops with exit code 2 when it stays.
!macro REMOVE_ENDED_PROGRAM name
  StrCpy $R9 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\${name}"
    ${IfNot} ${Errors}
      ${ExitDo}
    ${EndIf}
    IntOp $R9 $R9 + 1
    ${If} $R9 >= 50
      !insertmacro FAIL "Cannot remove $INSTDIR\${name}."
    ${EndIf}
    Sleep 100
  ${Loop}
!macroend

; Stops with exit code 2 after telling the user why.
!macro FAIL text
  DetailPrint "${text}"
  MessageBox MB_OK|MB_ICONSTOP "${text}" /SD IDOK
  SetErrorLevel 2
  Abort
!macroend

; Stops with exit code 2 when an operation since the last ClearErrors failed.
!macro FAIL_ON_ERRORS text
  ${If} ${Errors}
    !insertmacro FAIL "${text}"
  ${EndIf}
!macroend

; Deletes the key of HKCU with everything below it, and stops with exit
; code 2 when it is still there afterwards (a key that was not there is fine).
!macro DELETE_KEY key text
  DeleteRegKey HKCU "${key}"
  ClearErrors
  EnumRegKey $R9 HKCU "${key}" 0
  ${IfNot} ${Errors}
    !insertmacro FAIL "${text}"
  ${EndIf}
!macroend

!include "${__FILEDIR__}\editor_running.nsh"
!insertmacro EDITOR_RUNNING_FUNCTION ""
!insertmacro EDITOR_RUNNING_FUNCTION "un."

; The folder that this uninstaller removes owns the shared registration
; when the value names it: $R0 1 when the registry value $R1 (under HKCU,
; key $R2) equals $R3, compared without case.
!macro OWNED_FUNCTION prefix
Function ${prefix}Owned
  ClearErrors
  ReadRegStr $R4 HKCU $R2 $R1
  StrCpy $R0 0
  ${IfNot} ${Errors}
  ${AndIf} $R4 == $R3
    StrCpy $R0 1
  ${EndIf}
FunctionEnd
!macroend
!insertmacro OWNED_FUNCTION "un."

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
  !insertmacro CLOSE_EDITOR_FIRST "" "install"
  StrCpy $FolderExisted 0
  ${If} ${FileExists} "$INSTDIR\*.*"
    StrCpy $FolderExisted 1
  ${EndIf}
  StrCpy $LinkExisted 0
  ${If} ${FileExists} "$SMPROGRAMS\Vorkam\Vorkam.lnk"
    StrCpy $LinkExisted 1
  ${EndIf}
  InitPluginsDir
  StrCpy $EarlierFiles "$PLUGINSDIR\earlier"
  ClearErrors
  CreateDirectory "$EarlierFiles"
  !insertmacro FAIL_ON_ERRORS "Cannot create the folder $EarlierFiles."
  !insertmacro VORKAM_FILES KEEP_FILE
  !insertmacro KEEP_FILE "Uninstall.exe"
  !insertmacro KEEP_FILE "Uninstall-core.exe"
  StrCpy $Replacing 1
  ClearErrors
  SetOutPath "$INSTDIR"
  !insertmacro FAIL_ON_ERRORS "Cannot create the folder $INSTDIR."
  !insertmacro VORKAM_FILES INSTALL_FILE
  ClearErrors
  File "/oname=Uninstall.exe" "${UNINSTALL_STAGE}"
  ClearErrors
  WriteUninstaller "$INSTDIR\Uninstall-core.exe"
  !insertmacro FAIL_ON_ERRORS "Cannot write $INSTDIR\Uninstall-core.exe."

  ; The shortcut starts the editor in its own folder, where the About box
  ; finds the licence page.
  ClearErrors
  CreateDirectory "$SMPROGRAMS\Vorkam"
  CreateShortCut "$SMPROGRAMS\Vorkam\Vorkam.lnk" "$INSTDIR\Vorkam.exe" "" "$INSTDIR\Vorkam.exe" 0
  !insertmacro FAIL_ON_ERRORS "Cannot create the Start-menu entry $SMPROGRAMS\Vorkam\Vorkam.lnk."

  ClearErrors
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
  !insertmacro FAIL_ON_ERRORS "Cannot register Vorkam in the registry (HKEY_CURRENT_USER\Software)."

  ; SHCNE_ASSOCCHANGED: Explorer rereads the associations.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The install failed (a file that could not be written, an operation that
; failed): the earlier install's files come back, this one's go. The
; registration is written last, after every file; it stays as the failed
; step left it.
Function .onInstFailed
  ${If} $Replacing = 1
    !insertmacro VORKAM_FILES PUT_BACK_FILE
    !insertmacro PUT_BACK_FILE "Uninstall.exe"
    !insertmacro PUT_BACK_FILE "Uninstall-core.exe"
    ${If} $LinkExisted = 0
      Delete "$SMPROGRAMS\Vorkam\Vorkam.lnk"
      RMDir "$SMPROGRAMS\Vorkam"
    ${EndIf}
    ${If} $FolderExisted = 0
      RMDir "$INSTDIR"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Uninstall"
  !insertmacro CLOSE_EDITOR_FIRST "un." "uninstall"
  ; The files first: one that cannot go stops the uninstall while the
  ; uninstaller and the registration are still there to try again.
  !insertmacro VORKAM_FILES REMOVE_FILE

  ; The shared registration only while it names this folder: a later install
  ; in another folder keeps its own.
  StrCpy $R2 "${APPLICATION_KEY}\shell\open\command"
  StrCpy $R1 ""
  StrCpy $R3 '"$INSTDIR\Vorkam.exe" "%1"'
  Call un.Owned
  ${If} $R0 = 1
    !insertmacro DELETE_KEY "${APPLICATION_KEY}" "Cannot remove the Open with entry of Vorkam from the registry."
    !insertmacro DELETE_KEY "${OPEN_WITH_KEY}" "Cannot remove the Open with entry of Vorkam from the registry."
    ; The keys above them only when nothing else is in them.
    DeleteRegKey /ifnosubkeys /ifnovalues HKCU "Software\Classes\.txt\OpenWithList"
    DeleteRegKey /ifnosubkeys /ifnovalues HKCU "Software\Classes\.txt"
  ${EndIf}
  StrCpy $R2 "${UNINSTALL_KEY}"
  StrCpy $R1 "InstallLocation"
  StrCpy $R3 "$INSTDIR"
  Call un.Owned
  ${If} $R0 = 1
    ClearErrors
    Delete "$SMPROGRAMS\Vorkam\Vorkam.lnk"
    !insertmacro FAIL_ON_ERRORS "Cannot remove the Start-menu entry $SMPROGRAMS\Vorkam\Vorkam.lnk."
    RMDir "$SMPROGRAMS\Vorkam"
    !insertmacro DELETE_KEY "${UNINSTALL_KEY}" "Cannot remove Vorkam from Add/Remove Programs."
  ${EndIf}
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; Run in place (_?=), the uninstaller and its first stage are running:
  ; they stay, with the folder, for whoever ran them so. Run from its copy,
  ; it removes both once they have ended (they end as soon as the copy runs).
  ${If} $EXEPATH != "$INSTDIR\Uninstall-core.exe"
    !insertmacro REMOVE_ENDED_PROGRAM "Uninstall.exe"
    !insertmacro REMOVE_ENDED_PROGRAM "Uninstall-core.exe"
  ${EndIf}
  ; Only an empty folder goes: files the user put there stay.
  RMDir "$INSTDIR"

  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  IfErrors 0 remove_settings
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Also remove your Vorkam settings (view options, window position and editor font)?" \
    /SD IDNO IDYES remove_settings
  Goto settings_done
remove_settings:
  !insertmacro DELETE_KEY "${SETTINGS_KEY}" "Cannot remove your Vorkam settings from the registry."
  DeleteRegKey /ifnosubkeys /ifnovalues HKCU "Software\Tavo"
settings_done:
SectionEnd
