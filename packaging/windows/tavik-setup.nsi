; The Windows installer: the programs of a staged folder (scripts/windows), Start-menu entries and an
; uninstaller. makensis -DVERSION=1.0.1.7 -DSTAGE=<folder> -DOUTFILE=<setup.exe> [-DWITH_WINDOW]
; A 64-bit installer: it runs where only 64-bit programs run (a 64-bit-only Wine among them).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef VERSION
  !error "VERSION is not given"
!endif
!ifndef STAGE
  !error "STAGE is not given"
!endif

Name "tavik-setup ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\tavik-setup"
InstallDirRegKey HKLM "Software\tavik-setup" "InstallDir"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tavik-setup"

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "tavik-setup"
VIAddVersionKey "FileDescription" "tavik-setup ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "MIT License"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Programs"
  SetRegView 64
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\tavik-setup" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "tavik-setup"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "tavik"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; The Start menu: the window, a console for tavikctl in the program's folder, the guide, the uninstaller.
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\tavik-setup"
!ifdef WITH_WINDOW
  CreateShortCut "$SMPROGRAMS\tavik-setup\tavik-setup.lnk" "$INSTDIR\tavik-setup.exe"
!endif
  CreateShortCut "$SMPROGRAMS\tavik-setup\tavikctl.lnk" "$SYSDIR\cmd.exe" '/k "cd /d "$INSTDIR" && tavikctl --help"' "$INSTDIR\tavikctl.exe"
  CreateShortCut "$SMPROGRAMS\tavik-setup\Руководство оператора.lnk" "$INSTDIR\docs\guide\ru.md"
  CreateShortCut "$SMPROGRAMS\tavik-setup\Operator's guide.lnk" "$INSTDIR\docs\guide\en.md"
  CreateShortCut "$SMPROGRAMS\tavik-setup\Uninstall.lnk" "$INSTDIR\uninstall.exe"
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  RMDir /r "$SMPROGRAMS\tavik-setup"
  ; The settings beside the program belong to the operator: only what the installer put there goes.
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\LICENSE"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\translations"
  RMDir /r "$INSTDIR\docs"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\tavik-setup"
SectionEnd
