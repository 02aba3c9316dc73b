// The pseudo-language the tests run every screen in: msgfilter hands each English text on
// standard input; the translation goes to standard output, every letter accented, printf
// directives kept, 40 % longer and in brackets, so that a text that did not come from the
// catalogue, or one cut off or running out of its box, shows at a glance.

#include <cmath>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

int main() {
    const std::string english(std::istreambuf_iterator<char>(std::cin), {});
    static const std::map<char, const char*> accented = {
        {'a', "á"}, {'e', "é"}, {'i', "í"}, {'o', "ö"}, {'u', "ü"}, {'c', "ç"}, {'n', "ñ"}, {'y', "ý"},
        {'g', "ĝ"}, {'h', "ĥ"}, {'l', "ļ"}, {'r', "ŕ"}, {'w', "ŵ"}, {'A', "Å"}, {'E', "É"}, {'I', "Í"},
        {'O', "Ö"}, {'U', "Ü"}, {'C', "Ç"}, {'N', "Ñ"}, {'G', "Ĝ"}, {'H', "Ĥ"}, {'L', "Ļ"}, {'R', "Ŕ"}};
    std::string text = "[";
    size_t letters = 0;
    for (size_t i = 0; i < english.size(); ++i) {
        const char c = english[i];
        if (c == '%') {  // a directive: %d, %s, %1$zu, %%
            const size_t end = english.find_first_of("dsuxfgc%", i + 1);
            const size_t stop = end == std::string::npos ? english.size() : end + 1;
            text += english.substr(i, stop - i);
            i = stop - 1;
            continue;
        }
        auto found = accented.find(c);
        text += found == accented.end() ? std::string(1, c) : found->second;
        if (c != '\n') ++letters;
    }
    const bool endsLine = !text.empty() && text.back() == '\n';
    if (endsLine) text.pop_back();
    const size_t longer = static_cast<size_t>(std::ceil(letters * 0.4));
    text += " ";
    for (size_t i = 1; i < longer; ++i) text += "~";
    text += "]";
    if (endsLine) text += "\n";
    std::cout << text;
    return 0;
}
