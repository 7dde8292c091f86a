// The lexing part of the benchmarks' floors.
#ifndef BENCH_TOKENFLOOR_H
#define BENCH_TOKENFLOOR_H

#include <QByteArray>

// Only splits the bytes into control words, braces and text runs: the
// least any reader does with them. Kept out of line so that a benchmark
// cannot fold it into its caller.
Q_NEVER_INLINE inline int tokenize(const QByteArray &bytes)
{
    int tokens = 0;
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while (p < end) {
        const char c = *p;
        if (c == '\\') {
            ++p;
            if (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) {
                while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
                    ++p;
                if (p < end && *p == '-')
                    ++p;
                while (p < end && *p >= '0' && *p <= '9')
                    ++p;
                if (p < end && *p == ' ')
                    ++p;
            } else if (p < end) {
                ++p;
            }
        } else if (c == '{' || c == '}' || c == '\r' || c == '\n') {
            ++p;
        } else {
            while (p < end && *p != '\\' && *p != '{' && *p != '}' && *p != '\r' && *p != '\n')
                ++p;
        }
        ++tokens;
    }
    return tokens;
}

#endif
