/*
 * Turns a raw request target into a decoded path and parameters, and back into text fit for a log.
 * The target is cut at "?", "&" and "=" before anything is decoded, so an escaped separator such
 * as %26 stays part of its value.
 */
#include "RequestTarget.h"

#include <cstdio>

namespace promo {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DecodePercent(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Needs two characters after the "%", so a final "%4" is copied as it is. Decoded output
        // is not read again: "%2541" gives "%41", not "A".
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

RequestTarget SplitTarget(std::string_view target) {
    RequestTarget split;
    const std::size_t question = target.find('?');
    // In the path "+" is an ordinary character; only the query reads it as a space.
    split.path = DecodePercent(target.substr(0, question), false);
    if (question == std::string_view::npos) return split;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        if (!piece.empty()) {
            const std::size_t equals = piece.find('=');
            split.params.emplace(DecodePercent(piece.substr(0, equals), true),
                                 equals == std::string_view::npos ? std::string() : DecodePercent(piece.substr(equals + 1), true));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return split;
}

std::string Printable(std::string_view target) {
    std::string out;
    for (char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so a literal "\x20" in the target cannot be mistaken
        // for an escaped space.
        if (byte > 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

}  // namespace promo
