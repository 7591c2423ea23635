// SPDX-License-Identifier: MIT
#include "embed/trace_keeper.h"

namespace vz::embed {
namespace {

// Where each comma-separated field of `line` starts, and one past its end.
void FieldStarts(std::string_view line, std::vector<std::size_t>& out)
{
    // The last entry is line.size() + 1, so that Field can take every field as running from its
    // start to the next start less one. For example, "a,bc" gives 0, 2, 5: "a" and "bc".
    out.clear();
    out.push_back(0);
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == ',')
            out.push_back(i + 1);
    out.push_back(line.size() + 1);
}

void PutNumber(std::vector<char>& out, std::uint64_t v)
{
    // Seven bits a byte, lowest first, with the high bit set on every byte but the last: 300
    // becomes 0xAC then 0x02.
    do {
        const auto byte = static_cast<unsigned char>(v & 0x7f);
        v >>= 7;
        out.push_back(static_cast<char>(v ? byte | 0x80 : byte));
    } while (v);
}

std::uint64_t GetNumber(const std::vector<char>& in, std::size_t& at)
{
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        // Reads until a byte without the high bit, moving `at` past the number.
        const auto byte = static_cast<unsigned char>(in[at++]);
        v |= std::uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return v;
    }
}

void PutText(std::vector<char>& out, std::string_view text)
{
    PutNumber(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

std::string_view GetText(const std::vector<char>& in, std::size_t& at)
{
    // A text is stored as its length followed by its bytes, with no terminator.
    const std::size_t size = GetNumber(in, at);
    const std::string_view text(in.data() + at, size);
    at += size;
    return text;
}

std::string_view Field(std::string_view line, const std::vector<std::size_t>& starts, std::size_t i)
{
    return line.substr(starts[i], starts[i + 1] - 1 - starts[i]);
}

}  // namespace

void TraceKeeper::Write(std::string_view lines)
{
    // FNV-1a over every byte written, newlines included, so the digest covers the whole trace even
    // when only the last lines are kept.
    for (const char c : lines) {
        digest_ ^= static_cast<unsigned char>(c);
        digest_ *= 0x100000001b3ull;
    }
    // A final piece without a newline is stored as a line too; a trailing newline makes no empty
    // line, since the loop stops at the end.
    for (std::size_t pos = 0; pos < lines.size();) {
        std::size_t eol = lines.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = lines.size();
        Store(lines.substr(pos, eol - pos));
        ++lines_;
        pos = eol + 1;
    }
}

void TraceKeeper::Store(std::string_view line)
{
    if (keep_ == Keep::Last) {
        // In Last mode, at most most_ lines are held, and the oldest is dropped first.
        if (last_.size() == most_)
            last_.pop_front();
        last_.emplace_back(line);
        return;
    }
    std::vector<std::size_t> fields;
    FieldStarts(line, fields);
    // A record starts with 0 and holds the whole line when it is the first line or its field count
    // differs. Otherwise the count of changed fields plus 1 is written (0 is taken), then each
    // changed index and its text. For example, "1,2,3" then "1,5,3" writes 2, 1, "5".
    if (lines_ == 0 || fields.size() != previousFields_.size()) {
        PutNumber(all_, 0);  // the whole line
        PutText(all_, line);
    } else {
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i + 1 < fields.size(); ++i)
            if (Field(line, fields, i) != Field(previous_, previousFields_, i))
                changed.push_back(i);
        PutNumber(all_, changed.size() + 1);
        for (const std::size_t i : changed) {
            PutNumber(all_, i);
            PutText(all_, Field(line, fields, i));
        }
    }
    // The line and its field starts are kept for the next line's diff.
    previous_.assign(line);
    previousFields_ = std::move(fields);
}

std::uint64_t TraceKeeper::Mark()
{
    // Keyed by the line count, with a snapshot of the digest, the stored bytes and the previous
    // line, so that diffs after a rewind continue from the right line; a mark at the same count
    // replaces the one before.
    marks_.insert_or_assign(lines_, Marked{digest_, all_.size(), previous_, previousFields_});
    return lines_;
}

bool TraceKeeper::Rewind(std::uint64_t mark)
{
    const auto at = marks_.find(mark);
    if (at == marks_.end())
        return false;
    Marked& m = at->second;
    lines_ = mark;
    digest_ = m.digest;
    // Cutting the bytes back to the mark drops every record after it; in Last mode the held lines
    // are simply cleared.
    all_.resize(m.allBytes);
    previous_ = m.previous;
    previousFields_ = m.previousFields;
    last_.clear();
    // Later marks stay: a replay writes the same lines again up to them.
    return true;
}

std::string TraceKeeper::Text() const
{
    std::string text;
    if (keep_ == Keep::Last) {
        for (const std::string& line : last_)
            (text += line) += '\n';
        return text;
    }
    std::string line;
    std::vector<std::size_t> fields;
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < all_.size();) {
        const std::uint64_t count = GetNumber(all_, at);
        if (count == 0) {
            line.assign(GetText(all_, at));
            FieldStarts(line, fields);
            parts.clear();
            for (std::size_t i = 0; i + 1 < fields.size(); ++i)
                parts.emplace_back(Field(line, fields, i));
        } else {
            // k starts at 1 because the stored count is one more than the number of changed
            // fields.
            for (std::uint64_t k = 1; k < count; ++k) {
                const std::size_t i = GetNumber(all_, at);
                parts[i].assign(GetText(all_, at));
            }
            line.clear();
            // An unchanged field keeps its text from the line before.
            for (std::size_t i = 0; i < parts.size(); ++i)
                (i ? line += ',' : line) += parts[i];
        }
        (text += line) += '\n';
    }
    return text;
}

std::size_t TraceKeeper::Bytes() const
{
    // Counts the capacity reserved, not the length used.
    std::size_t bytes = all_.capacity() + previous_.capacity();
    for (const std::string& line : last_)
        bytes += line.capacity();
    return bytes;
}

}  // namespace vz::embed
