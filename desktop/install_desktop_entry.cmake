# SPDX-FileCopyrightText: 2026 The rating-card generator developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes the desktop entry while installing, when the prefix is known for
# certain (`cmake --install --prefix` overrides the configured one), so that
# its command names the program where it really lands: a per-user prefix's
# bin folder is often not on the menu's PATH.
# Set by the install code before this script: RATING_CARD_APP_ID,
# RATING_CARD_DESKTOP_TEMPLATE, RATING_CARD_DESKTOP_WORK_FILE,
# RATING_CARD_BINDIR and RATING_CARD_APPLICATIONS_DIR (either may be relative
# to the prefix).

function(installed_path relative result)
  if(IS_ABSOLUTE "${relative}")
    set(${result} "${relative}" PARENT_SCOPE)
  else()
    set(${result} "${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

# A value of the desktop entry's string type: backslashes and control
# characters are escaped.
function(desktop_string text result)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

installed_path("${RATING_CARD_BINDIR}" bin_dir)
installed_path("${RATING_CARD_APPLICATIONS_DIR}" applications_dir)
set(program "${bin_dir}/rating-card")

# The command is one quoted argument, so a folder with spaces still works;
# inside the quotes ", `, $ and \ take a backslash, and % is doubled.
set(quoted "${program}")
foreach(character "\\" "\"" "`" "$")
  string(REPLACE "${character}" "\\${character}" quoted "${quoted}")
endforeach()
string(REPLACE "%" "%%" quoted "${quoted}")

desktop_string("\"${quoted}\"" EXEC)
desktop_string("${program}" TRY_EXEC)
configure_file("${RATING_CARD_DESKTOP_TEMPLATE}" "${RATING_CARD_DESKTOP_WORK_FILE}" @ONLY)
file(INSTALL "${RATING_CARD_DESKTOP_WORK_FILE}" DESTINATION "${applications_dir}")
