// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <utility>

namespace pictures {

// Why bytes give no picture.
enum class Refusal {
    NotAPicture, // unrecognised, undecodable or empty
    TooLarge,    // the picture breaks the size caps, or its memory cannot be had
    CutShort,    // recognised, but the file stops before its picture ends
};

// A value, or why there is none.
template <typename T>
class Result {
public:
    Result() = default; // not a picture
    Result(T value) : m_value(std::move(value)) {}
    Result(Refusal refusal) : m_refusal(refusal) {}

    bool has_value() const { return m_value.has_value(); }
    explicit operator bool() const { return has_value(); }
    T &operator*() { return *m_value; }
    const T &operator*() const { return *m_value; }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }
    // Meaningful only without a value.
    Refusal refusal() const { return m_refusal; }

private:
    std::optional<T> m_value;
    Refusal m_refusal = Refusal::NotAPicture;
};

} // namespace pictures
