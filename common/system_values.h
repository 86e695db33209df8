// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>

namespace common {

// Copies of the system's own values. When memory for one cannot be had the
// process ends through reportOutOfMemory with the requested byte count.
QString copyText(QStringView text);
QString joinTexts(std::initializer_list<QStringView> parts);
QByteArray copyBytes(QByteArrayView bytes);
QByteArray joinBytes(std::initializer_list<QByteArrayView> parts);

// Test seam: a refusal that returns true makes the request of that many bytes
// fail as if the platform had refused it.
using AllocationRefusal = std::function<bool(qsizetype bytes)>;
void setAllocationRefusal(AllocationRefusal refusal);

} // namespace common
