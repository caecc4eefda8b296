#pragma once
// The INI reader the settings use, for the Windows build (the Linux build takes the system's inih): the
// same call and the same reading of a file. Lines are "name = value" (or "name: value") under
// "[section]" headers; whitespace around names and values is dropped; a line that starts with ';' or '#'
// is a comment, and so is the rest of a line from a ';' that follows whitespace; a UTF-8 byte-order mark
// at the start is skipped; an indented line after an entry continues it (the handler is called again
// with the entry's name).

// This reader takes lines of any length; the settings keep lines as short as the system's reader needs
// (its fixed line buffer), so that a file reads the same on both systems.
#define INI_MAX_LINE 200

#ifdef __cplusplus
extern "C" {
#endif

// Returns nonzero to go on; zero marks the line as an error.
typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);

// 0 when every line was taken, else the number of the first line that was not (1-based).
int ini_parse_string(const char* string, ini_handler handler, void* user);

#ifdef __cplusplus
}
#endif
