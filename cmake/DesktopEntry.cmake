# Writes the launcher's desktop entry. Included by the install step (and by its test through
# cmake -P) with:
#   ONDREL_ENTRY_TEMPLATE  resources/ondrel.desktop.in
#   ONDREL_ENTRY_PREFIX    the installation prefix, any characters a folder name may hold
#   ONDREL_ENTRY_EXEC      the executable, relative to the prefix
#   ONDREL_ENTRY_ICON      the icon file relative to the prefix, or empty for the theme's icon
#   ONDREL_ENTRY_ID        the application ID, the theme icon's name
#   ONDREL_ENTRY_OUTPUT    the file to write
# and optionally, for an upgrade of an installation made before the entry took the
# application ID's name:
#   ONDREL_ENTRY_OLDER        that installation's entry: removed when it runs the same program
#   ONDREL_ENTRY_OLDER_ICONS  its icons, removed with it
# (else the desktop's menu would list the launcher twice).
#
# A desktop entry's values are read in two steps: first the string escapes (a backslash is
# written "\\"), then, in Exec, the command-line rules: an argument in double quotes with '"',
# '`', '$' and '\' escaped by a backslash, and '%' doubled (it starts a field code). Writing
# takes them in the other order. A prefix with a line end cannot be written at all.
foreach(var TEMPLATE PREFIX EXEC ID OUTPUT)
    if(NOT DEFINED ONDREL_ENTRY_${var})
        message(FATAL_ERROR "DesktopEntry.cmake: ONDREL_ENTRY_${var} is not set")
    endif()
endforeach()
if(ONDREL_ENTRY_PREFIX MATCHES "[\n\r]")
    message(FATAL_ERROR "The installation prefix holds a line end; a desktop entry cannot name it")
endif()

function(ondrel_string_escape text out)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Exec: one quoted argument.
set(exec "${ONDREL_ENTRY_PREFIX}/${ONDREL_ENTRY_EXEC}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
ondrel_string_escape("\"${exec}\"" exec)

if(ONDREL_ENTRY_ICON)
    ondrel_string_escape("${ONDREL_ENTRY_PREFIX}/${ONDREL_ENTRY_ICON}" icon)
else()
    set(icon "${ONDREL_ENTRY_ID}")
endif()

file(READ "${ONDREL_ENTRY_TEMPLATE}" entry)
string(REPLACE "@EXEC@" "${exec}" entry "${entry}")
string(REPLACE "@ICON@" "${icon}" entry "${entry}")
file(WRITE "${ONDREL_ENTRY_OUTPUT}" "${entry}")
message(STATUS "Installing: ${ONDREL_ENTRY_OUTPUT}")

if(ONDREL_ENTRY_OLDER AND EXISTS "${ONDREL_ENTRY_OLDER}")
    file(STRINGS "${ONDREL_ENTRY_OLDER}" older_exec REGEX "^Exec=")
    if(older_exec STREQUAL "Exec=${exec}")
        file(REMOVE "${ONDREL_ENTRY_OLDER}" ${ONDREL_ENTRY_OLDER_ICONS})
        message(STATUS "Removed the older entry: ${ONDREL_ENTRY_OLDER}")
    endif()
endif()
