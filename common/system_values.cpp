// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/system_values.h"

#include "common/fatal_error_hook.h"

#include <new>

namespace common {

namespace {

// Held in a function-local static that stays empty until setAllocationRefusal installs one, so by
// default no request is refused here.
AllocationRefusal &refusal()
{
    static AllocationRefusal instance;
    return instance;
}

// Bytes requested for a text of the given length, with its terminating zero.
qsizetype textBytes(qsizetype length)
{
    // The length in UTF-16 units plus one for the terminator, two bytes each: a length of 5 asks
    // for (5 + 1) * 2 = 12 bytes.
    return (length + 1) * qsizetype(sizeof(char16_t));
}

void requireMemory(qsizetype bytes)
{
    // Only an installed refusal that answers true ends the process here; otherwise the real
    // allocation below may still fail with bad_alloc.
    if (refusal() && refusal()(bytes))
        reportOutOfMemory(bytes);
}

} // namespace

void setAllocationRefusal(AllocationRefusal newRefusal)
{
    refusal() = std::move(newRefusal);
}

QString copyText(QStringView text)
{
    return joinTexts({text});
}

QString joinTexts(std::initializer_list<QStringView> parts)
{
    // The whole length is summed first, so that one reserve covers every part and the refusal sees
    // the full request.
    qsizetype length = 0;
    for (QStringView part : parts)
        length += part.size();
    requireMemory(textBytes(length));
    try {
        QString joined;
        joined.reserve(length);
        for (QStringView part : parts)
            joined.append(part);
        return joined;
    } catch (const std::bad_alloc &) {
        // reportOutOfMemory does not return, so control never reaches the end of the function
        // without a value.
        reportOutOfMemory(textBytes(length));
    }
}

QByteArray copyBytes(QByteArrayView bytes)
{
    return joinBytes({bytes});
}

QByteArray joinBytes(std::initializer_list<QByteArrayView> parts)
{
    qsizetype length = 0;
    for (QByteArrayView part : parts)
        length += part.size();
    // Byte arrays count their length alone, without the terminating unit that textBytes adds for
    // texts.
    requireMemory(length);
    try {
        QByteArray joined;
        joined.reserve(length);
        for (QByteArrayView part : parts)
            joined.append(part);
        return joined;
    } catch (const std::bad_alloc &) {
        reportOutOfMemory(length);
    }
}

} // namespace common
