// Readers for the tests of the simulator's outputs: a small JSON reader,
// enough to check that a text is valid JSON and to look at its values, and
// a few looks into an SVG text.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A small JSON reader, enough to check the report's shape: objects keep
// their members by name, numbers are doubles.
struct TestJson {
    // Says which of the fields below holds the value; the others keep their defaults. A fresh
    // value counts as null.
    enum Kind { NUL, BOOL, NUMBER, TEXT, ARRAY, OBJECT } kind = NUL;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<TestJson> items;
    std::map<std::string, TestJson> members;

    // Answers false for a value that isn't an object, so it can be asked before indexing.
    bool Has(const std::string &name) const { return kind == OBJECT && members.count(name) != 0; }
    // A missing member throws std::out_of_range instead of adding an empty one, so a misspelt name
    // can't pass as a null value.
    const TestJson &operator[](const std::string &name) const { return members.at(name); }
};

// A cursor over the text: each method tries to read one piece at the position and moves past it on
// success. The text is held by reference and must outlive the reader. After a failed Text or Value
// the position may be left midway, so the whole read has to be given up.
struct TestJsonReader {
    const std::string &s;
    size_t at = 0;

    void Space()
    {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t'))
            at++;
    }
    // Leading space is skipped even when the character isn't there.
    bool Take(char c)
    {
        Space();
        if (at < s.size() && s[at] == c) {
            at++;
            return true;
        }
        return false;
    }
    // Skips no space and leaves the position alone on a mismatch, so words can be tried one after
    // another.
    bool Word(const char *word)
    {
        size_t n = std::char_traits<char>::length(word);
        if (s.compare(at, n, word) != 0)
            return false;
        at += n;
        return true;
    }
    // Bytes from 0x80 up are taken as they are, without a UTF-8 check; a raw control character
    // makes the text invalid.
    bool Text(std::string *out)
    {
        if (!Take('"'))
            return false;
        while (at < s.size() && s[at] != '"') {
            unsigned char c = static_cast<unsigned char>(s[at]);
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (++at >= s.size())
                    return false;
                char e = s[at];
                if (e == 'u') {
                    // The position is on the u, so the last of the four digits is at + 4 and must
                    // lie inside the text.
                    if (at + 4 >= s.size())
                        return false;
                    for (int i = 1; i <= 4; i++) {
                        if (!std::isxdigit(static_cast<unsigned char>(s[at + i])))
                            return false;
                    }
                    out->push_back(static_cast<char>(std::stoi(s.substr(at + 1, 4), nullptr, 16)));
                    // Stops on the last digit; the step at the loop's end moves past it.
                    at += 4;
                } else if (std::string("\"\\/bfnrt").find(e) != std::string::npos) {
                    out->push_back(e);
                } else {
                    return false;
                }
            } else {
                out->push_back(static_cast<char>(c));
            }
            at++;
        }
        // Compares before stepping: true when a closing quote stopped the loop, false when the
        // text ran out.
        return at++ < s.size();
    }
    bool Number(double *out)
    {
        size_t start = at;
        if (at < s.size() && s[at] == '-')
            at++;
        if (at >= s.size() || !std::isdigit(static_cast<unsigned char>(s[at])))
            return false;
        while (at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) || s[at] == '.' || s[at] == 'e' ||
                                 s[at] == 'E' || s[at] == '+' || s[at] == '-'))
            at++;
        *out = std::strtod(s.substr(start, at - start).c_str(), nullptr);
        return true;
    }
    bool Value(TestJson *out, int depth = 0)
    {
        Space();
        // The outermost value has depth 0, so 33 nested levels are read and a deeper one fails
        // instead of recursing further.
        if (at >= s.size() || depth > 32)
            return false;
        char c = s[at];
        if (c == '{') {
            out->kind = TestJson::OBJECT;
            at++;
            // The empty object is settled here because the loop demands a member each round, which
            // also refuses a comma before the closing brace.
            if (Take('}'))
                return true;
            do {
                std::string name;
                TestJson value;
                Space();
                // The calls must run in this order, since each starts where the one before
                // stopped. A repeated name fails the read.
                if (!Text(&name) || !Take(':') || !Value(&value, depth + 1) || out->members.count(name))
                    return false;
                out->members[name] = value;
            } while (Take(','));
            return Take('}');
        }
        if (c == '[') {
            out->kind = TestJson::ARRAY;
            at++;
            if (Take(']'))
                return true;
            do {
                TestJson value;
                if (!Value(&value, depth + 1))
                    return false;
                out->items.push_back(value);
            } while (Take(','));
            return Take(']');
        }
        if (c == '"') {
            out->kind = TestJson::TEXT;
            return Text(&out->text);
        }
        if (Word("true") || Word("false")) {
            out->kind = TestJson::BOOL;
            // The position is already past the word, so the four characters before it are "true"
            // or, for false, "alse".
            out->boolean = s.compare(at - 4, 4, "true") == 0;
            return true;
        }
        if (Word("null")) {
            out->kind = TestJson::NUL;
            return true;
        }
        // Whatever matched nothing above ends here, and Number refuses it unless it starts with a
        // digit or a minus and a digit.
        out->kind = TestJson::NUMBER;
        return Number(&out->number);
    }
};

inline bool TestParseJson(const std::string &text, TestJson *out)
{
    TestJsonReader reader{text};
    if (!reader.Value(out))
        return false;
    reader.Space();
    // Only space may follow the value: "{} x" stops at 3 of 4 characters and fails.
    return reader.at == text.size();
}

// Occurrences of a text.
inline int TestCountOf(const std::string &text, const std::string &what)
{
    int count = 0;
    // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        count++;
    return count;
}

// Expects a log line to hold every one of parts and none of absent.
inline void TestExpectLineParts(const std::string &line, const std::vector<const char *> &parts,
                                const std::vector<const char *> &absent)
{
    for (const char *part : parts)
        EXPECT_NE(line.find(part), std::string::npos) << line << " lacks " << part;
    for (const char *part : absent)
        EXPECT_EQ(line.find(part), std::string::npos) << line << " has " << part;
}

// The part of an SVG between <g id="name" ...> and its </g>.
inline std::string TestSvgGroup(const std::string &svg, const std::string &name)
{
    // The closing quote is part of the search, so "kill" doesn't find the group "kills".
    size_t start = svg.find("<g id=\"" + name + "\"");
    if (start == std::string::npos)
        return std::string();
    // Ends at the first closing tag, so a group nested inside would cut the result short.
    size_t end = svg.find("</g>", start);
    return end == std::string::npos ? std::string() : svg.substr(start, end - start);
}

// True when every element of a document is closed in order (no text check).
inline bool TestXmlBalanced(const std::string &xml)
{
    // Names of the elements still open, innermost last; a closing tag must match the last one
    // exactly.
    std::vector<std::string> open;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        size_t end = xml.find('>', at);
        if (end == std::string::npos)
            return false;
        std::string tag = xml.substr(at + 1, end - at - 1);
        if (tag.empty() || tag[0] == '?' || tag[0] == '!')
            continue;
        if (tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1))
                return false;
            open.pop_back();
        } else if (tag.back() != '/') {
            // Without attributes there is no space to find, and substr then keeps the whole tag.
            open.push_back(tag.substr(0, tag.find_first_of(" \n")));
        }
    }
    return open.empty();
}

