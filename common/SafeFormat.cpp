#include "common/SafeFormat.h"

#include <cstdio>

namespace {

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses "%[flags][width][.precision][length]conv" at format[i] ('%'); returns its end (one past the
// conversion letter) or i when it is not a complete conversion. Widths taken from arguments ('*') are
// not accepted: they would read an argument the caller did not mean as a width.
size_t ParseConversion(const std::string& f, size_t i, std::string& flagsWidth, char& conv) {
    size_t j = i + 1;
    while (j < f.size() && IsFlag(f[j])) ++j;
    size_t digits = 0;
    while (j < f.size() && IsDigit(f[j]) && digits < 3) { ++j; ++digits; }
    if (j < f.size() && IsDigit(f[j])) return i;   // absurd widths are not honoured
    if (j < f.size() && f[j] == '.') {
        ++j;
        digits = 0;
        while (j < f.size() && IsDigit(f[j]) && digits < 3) { ++j; ++digits; }
        if (j < f.size() && IsDigit(f[j])) return i;
    }
    flagsWidth = f.substr(i + 1, j - i - 1);
    while (j < f.size() && (f[j] == 'l' || f[j] == 'h')) ++j;   // sizes: our integers are 64-bit anyway
    if (j >= f.size()) return i;
    conv = f[j];
    return j + 1;
}

}  // namespace

std::string SafeFormat(const std::string& format, const std::vector<FormatArg>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        std::string flagsWidth;
        char conv = 0;
        size_t end = ParseConversion(format, i, flagsWidth, conv);
        bool integer = conv == 'd' || conv == 'i' || conv == 'u' || conv == 'x' || conv == 'X' || conv == 'o' || conv == 'c';
        bool text = conv == 's';
        bool fits = end > i && next < args.size() &&
                    ((integer && std::holds_alternative<int64_t>(args[next])) ||
                     (text && std::holds_alternative<std::string>(args[next])));
        if (!fits) {
            // Not ours to fill: shown as it stands.
            size_t stop = end > i ? end : i + 1;
            out.append(format, i, stop - i);
            i = stop;
            continue;
        }
        char buffer[512];
        if (integer) {
            std::string f = "%" + flagsWidth + (conv == 'c' ? std::string("c") : std::string("ll") + conv);
            long long v = std::get<int64_t>(args[next]);
            if (conv == 'c') std::snprintf(buffer, sizeof buffer, f.c_str(), int(v));
            else std::snprintf(buffer, sizeof buffer, f.c_str(), v);
            out += buffer;
        } else {
            const std::string& s = std::get<std::string>(args[next]);
            std::string f = "%" + flagsWidth + "s";
            int n = std::snprintf(nullptr, 0, f.c_str(), s.c_str());
            std::string piece(n > 0 ? size_t(n) : 0, '\0');
            if (n > 0) std::snprintf(piece.data(), piece.size() + 1, f.c_str(), s.c_str());
            out += piece;
        }
        ++next;
        i = end;
    }
    return out;
}
