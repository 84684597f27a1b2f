; What the installer, the uninstaller and the uninstaller's first stage
; (Uninstall.exe) share: whether the Vorkam.exe of $INSTDIR runs, and the
; wait for it to be closed. Each script inserts the function it calls.

; Sets $R0 to 1 while a Vorkam.exe started from $INSTDIR runs, else to 0: the
; image path of every process the user may query, against the folder's
; editor (both in their long form).
!macro EDITOR_RUNNING_FUNCTION prefix
Function ${prefix}EditorRunning
  StrCpy $R0 0
  StrCpy $R1 "$INSTDIR\Vorkam.exe"
  IfFileExists $R1 0 done
  System::Call 'kernel32::GetLongPathNameW(w R1, w .R2, i ${NSIS_MAX_STRLEN}) i .R3'
  ${If} $R3 > 0
    StrCpy $R1 $R2
  ${EndIf}
  ; The process ids, in a buffer grown until they all fit.
  StrCpy $R4 4096
  ${Do}
    System::Alloc $R4
    Pop $R5
    System::Call 'psapi::EnumProcesses(p R5, i R4, *i .R6) i .R3'
    ${If} $R3 = 0
      System::Free $R5
      Goto done
    ${EndIf}
    ${If} $R6 < $R4
      ${ExitDo}
    ${EndIf}
    System::Free $R5
    IntOp $R4 $R4 * 4
  ${Loop}
  StrCpy $R7 0
  ${DoWhile} $R7 < $R6
    IntOp $R8 $R5 + $R7
    System::Call '*$R8(i .R8)'
    ; PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i R8) p .R8'
    ${If} $R8 P<> 0
      System::Call 'kernel32::QueryFullProcessImageNameW(p R8, i 0, w .R2, *i ${NSIS_MAX_STRLEN}) i .R3'
      System::Call 'kernel32::CloseHandle(p R8)'
      ${If} $R3 <> 0
        System::Call 'kernel32::GetLongPathNameW(w R2, w .R9, i ${NSIS_MAX_STRLEN}) i .R3'
        ${If} $R3 > 0
          StrCpy $R2 $R9
        ${EndIf}
        ${If} $R2 == $R1
          StrCpy $R0 1
          ${ExitDo}
        ${EndIf}
      ${EndIf}
    ${EndIf}
    IntOp $R7 $R7 + 4
  ${Loop}
  System::Free $R5
done:
FunctionEnd
!macroend

; Waits for the folder's editor to be closed: Retry looks again, Cancel (and
; a silent run) stops with exit code 3, before anything is changed.
!macro CLOSE_EDITOR_FIRST prefix action
  ${Do}
    Call ${prefix}EditorRunning
    ${If} $R0 = 0
      ${ExitDo}
    ${EndIf}
    DetailPrint "Vorkam is running from $INSTDIR."
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Vorkam is running from $INSTDIR.$\r$\n$\r$\nClose it (save your text first), then press Retry to ${action}, or Cancel." /SD IDCANCEL IDRETRY`
      SetErrorLevel 3
      Abort
    ${EndIf}
  ${Loop}
!macroend
