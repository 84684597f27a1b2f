; Uninstall.exe, the first stage of the uninstaller. The uninstaller proper
; (Uninstall-core.exe, written by the installer) cannot remove the folder it
; runs from, so run plainly it copies itself away and returns at once; this
; stage runs before that hand-over and refuses it while the folder's
; Vorkam.exe runs: it asks to close it (silent: exit code 3), as the
; uninstaller itself does. Then it starts the uninstaller with the same
; options and returns 0. With _?=<folder> the uninstaller works in place:
; this stage waits for it and returns its exit code.
;
; makensis -DVERSION=1.1.5.2 -DOUTFILE=<Uninstall.exe> uninstall_stage.nsi

Unicode true
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${__FILEDIR__}\editor_running.nsh"

Name "Vorkam ${VERSION}"
Caption "Vorkam ${VERSION} Uninstall"
OutFile "${OUTFILE}"

!insertmacro EDITOR_RUNNING_FUNCTION ""

; Everything happens here, before any page: the stage shows no window of
; its own.
Function .onInit
  SetShellVarContext current
  StrCpy $INSTDIR $EXEDIR
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "_?=" $1
  ${IfNot} ${Errors}
    ClearErrors
    ExecWait '"$EXEDIR\Uninstall-core.exe" $0' $1
    ${If} ${Errors}
      SetErrorLevel 2
    ${Else}
      SetErrorLevel $1
    ${EndIf}
    Quit
  ${EndIf}
  !insertmacro CLOSE_EDITOR_FIRST "" "uninstall"
  ClearErrors
  Exec '"$EXEDIR\Uninstall-core.exe" $0'
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "Cannot start $EXEDIR\Uninstall-core.exe." /SD IDOK
    SetErrorLevel 2
  ${EndIf}
  Quit
FunctionEnd

Section
SectionEnd
