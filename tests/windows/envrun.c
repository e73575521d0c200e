/* Runs a Windows program under Wine with the Qt variables of the caller's environment.
 *
 * Wine leaves every variable whose name starts with QT_ out of the environment it gives Windows
 * programs (they would name Unix paths), so the settings the tests need (QT_QPA_PLATFORM,
 * QT_FORCE_STDERR_LOGGING) never arrive. The build's wine-run script hands them over in
 * ONDREL_WINE_ENV instead, one NAME=VALUE per line; this program sets them and runs the rest of
 * its own command line, verbatim, with the same standard handles, and returns its exit code.
 *
 *   envrun.exe PROGRAM [ARGUMENTS...]
 */
#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

/* The command line after the first argument (this program), as Windows parses it. */
static wchar_t* rest_of_command_line(void)
{
    wchar_t* p = GetCommandLineW();
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"')
            ++p;
        if (*p)
            ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

static void set_variables(void)
{
    DWORD size = GetEnvironmentVariableW(L"ONDREL_WINE_ENV", NULL, 0);
    if (size == 0)
        return;
    wchar_t* text = malloc(size * sizeof(wchar_t));
    if (!text)
        return;
    GetEnvironmentVariableW(L"ONDREL_WINE_ENV", text, size);
    wchar_t* line = text;
    while (*line) {
        wchar_t* end = wcschr(line, L'\n');
        if (end)
            *end = L'\0';
        wchar_t* equals = wcschr(line, L'=');
        if (equals && equals != line) {
            *equals = L'\0';
            SetEnvironmentVariableW(line, equals + 1);
        }
        if (!end)
            break;
        line = end + 1;
    }
    free(text);
    SetEnvironmentVariableW(L"ONDREL_WINE_ENV", NULL);
}

int main(void)
{
    wchar_t* command = rest_of_command_line();
    if (!*command)
        return 125;
    set_variables();

    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);
    /* CreateProcessW may write into the command line. */
    wchar_t* writable = _wcsdup(command);
    if (!writable || !CreateProcessW(NULL, writable, NULL, NULL, TRUE, 0, NULL, NULL, &startup,
                                     &process))
        return 126;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    free(writable);
    return (int)code;
}
