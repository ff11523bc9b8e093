@echo off
rem Opens results files (*.KQR) with the lorimax.exe beside this file, for this Windows
rem account only; run it again after moving the folder. unregister-kqr.cmd undoes it.
reg add "HKCU\Software\Classes\.KQR" /ve /d "Lorimax.Results" /f >nul
reg add "HKCU\Software\Classes\Lorimax.Results" /ve /d "Keyword search results" /f >nul
reg add "HKCU\Software\Classes\Lorimax.Results\DefaultIcon" /ve /d "\"%~dp0lorimax.exe\",0" /f >nul
reg add "HKCU\Software\Classes\Lorimax.Results\shell\open\command" /ve /d "\"%~dp0lorimax.exe\" \"%%1\"" /f >nul
echo Results files (*.KQR) now open with %~dp0lorimax.exe
