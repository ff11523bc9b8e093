@echo off
rem Results files (*.KQR) no longer open with lorimax for this Windows account.
reg delete "HKCU\Software\Classes\Lorimax.Results" /f >nul 2>&1
reg delete "HKCU\Software\Classes\.KQR" /f >nul 2>&1
echo Results files (*.KQR) no longer open with lorimax
