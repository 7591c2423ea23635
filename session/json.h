// SPDX-License-Identifier: MIT
// A writer of one-line JSON objects, as the trace needs them: members
// separated by ", ", names and values by ": ", numbers in their shortest
// exact form, arrays of 16-bit values, colours as [r, g, b].
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/scene.h"
#include "session/shortest.h"

namespace vz::session {

// Appends to `out`, putting the separators in.
class Json {
public:
    explicit Json(std::string& out) : out_(out) {}

    Json& Open(const char* name = nullptr)
    {
        Name(name);
        out_ += '{';
        first_ = true;
        return *this;
    }
    Json& Close()
    {
        out_ += '}';
        first_ = false;
        return *this;
    }

    template <class T>
    Json& Num(const char* name, T v)
    {
        Name(name);
        if constexpr (std::is_floating_point_v<T>) {
            AppendShortest(out_, v);  // reads back as the same single or double
        } else {
            char buf[32];
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            out_.append(buf, r.ptr);
        }
        return *this;
    }
    Json& Int(const char* name, int v) { return Num(name, v); }
    Json& Bool(const char* name, bool v)
    {
        Name(name);
        out_ += v ? "true" : "false";
        return *this;
    }
    // A value already written as JSON.
    Json& Raw(const char* name, std::string_view json)
    {
        Name(name);
        out_ += json;
        return *this;
    }
    Json& Null(const char* name)
    {
        Name(name);
        out_ += "null";
        return *this;
    }
    Json& Colour(const char* name, Rgb c)
    {
        const std::array<std::int16_t, 3> rgb{c.r, c.g, c.b};
        return Array(name, rgb);
    }
    template <std::size_t N>
    Json& Array(const char* name, const std::array<std::int16_t, N>& a)
    {
        Name(name);
        out_ += '[';
        for (std::size_t i = 0; i < N; ++i) {
            if (i)
                out_ += ", ";
            Num(nullptr, int(a[i]));
        }
        out_ += ']';
        return *this;
    }
    Json& String(const char* name, const std::string& s)
    {
        Name(name);
        out_ += '"';
        for (const char c : s) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out_ += esc;
            } else {
                out_ += c;
            }
        }
        out_ += '"';
        return *this;
    }

private:
    // A name starts a member; inside an array there is none.
    void Name(const char* name)
    {
        if (!name)
            return;
        if (!first_)
            out_ += ", ";
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\": ";
    }

    std::string& out_;
    bool first_ = true;
};

}  // namespace vz::session
