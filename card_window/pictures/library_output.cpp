// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/library_output.h"

#include <dlfcn.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace pictures {

// The empty body is enough, because any call to this function pulls this file, and with it the
// print functions below, into the link.
void keepLibrariesQuiet()
{
}

} // namespace pictures

namespace {

// Whether the code at caller lies in one of the picture libraries.
bool fromPictureLibrary(const void *caller)
{
    // The file's base name is matched by prefix, so a name with a version suffix after ".so" also
    // matches.
    constexpr std::array<const char *, 5> kLibraries{"libjxl.so", "libdav1d.so", "libde265.so", "libaom.so",
                                                     "libheif.so"};
    Dl_info info{};
    // Addresses that dladdr cannot place in a loaded object are treated as the program's own and
    // are let through.
    if (!dladdr(caller, &info) || !info.dli_fname)
        return false;
    const char *slash = std::strrchr(info.dli_fname, '/');
    const char *name = slash ? slash + 1 : info.dli_fname;
    for (const char *library : kLibraries)
        if (std::strncmp(name, library, std::strlen(library)) == 0)
            return true;
    return false;
}

using Vfprintf = int (*)(FILE *, int, const char *, va_list);

Vfprintf libraryVfprintf()
{
    // RTLD_NEXT finds the next definition after this one, so the wrappers reach the C library's
    // function rather than themselves. The lookup happens once, on first use.
    static const auto real = reinterpret_cast<Vfprintf>(dlsym(RTLD_NEXT, "__vfprintf_chk"));
    return real;
}

} // namespace

extern "C" int __vfprintf_chk(FILE *stream, int flag, const char *format, va_list arguments)
{
    // The return address lies in the code that called this wrapper. Only that code's writes to
    // stdout or stderr are dropped, while its writes to other files go through.
    if ((stream == stderr || stream == stdout) && fromPictureLibrary(__builtin_return_address(0)))
        return 0;
    return libraryVfprintf()(stream, flag, format, arguments);
}

extern "C" int __fprintf_chk(FILE *stream, int flag, const char *format, ...)
{
    if ((stream == stderr || stream == stdout) && fromPictureLibrary(__builtin_return_address(0)))
        return 0;
    va_list arguments;
    va_start(arguments, format);
    // A va_list cannot be handed to a variadic function, so the call goes through the vfprintf
    // form.
    const int written = libraryVfprintf()(stream, flag, format, arguments);
    va_end(arguments);
    return written;
}

extern "C" int __printf_chk(int flag, const char *format, ...)
{
    // printf always writes to stdout, so only the caller is tested.
    if (fromPictureLibrary(__builtin_return_address(0)))
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int written = libraryVfprintf()(stdout, flag, format, arguments);
    va_end(arguments);
    return written;
}
