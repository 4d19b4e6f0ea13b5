/*
 * Turns file-dialog calls into a FileDialogRequest for the interaction driver in force and holds
 * the path and pattern helpers that go with it. The short RunFileDialog overload packs its
 * arguments into a request for the full one, which copies the driver's answer to the caller only
 * on OK. Pattern matching and folder lookup share no state with the dialogs.
 */
#include "platform/FileDialog.h"

#include "platform/InteractionDriver.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace stochord {

namespace {

char lower(char c)
{
    // std::tolower is undefined for negative values other than EOF, so the char goes through
    // unsigned char first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// '*' any run, '?' one character; iterative with one backtrack point.
bool matchOne(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last '*' takes one more character and matching resumes behind it:
            // with "a.b.skd" and "*.skd" it grows until it holds "a.b".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty rest, so "song*" accepts "song".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

std::string_view fileDialogCaption(FileDialogKind kind)
{
    return kind == FileDialogKind::Open ? "File Open" : "File Save As";
}

bool matchesFilePattern(std::string_view fileName, std::string_view pattern)
{
    std::size_t start = 0;
    // The last pattern sets start to size() + 1, which ends the loop; an empty pattern goes round
    // once and matches nothing.
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string_view::npos) {
            end = pattern.size();
        }
        std::string_view one = pattern.substr(start, end - start);
        while (!one.empty() && one.front() == ' ') {
            one.remove_prefix(1);
        }
        while (!one.empty() && one.back() == ' ') {
            one.remove_suffix(1);
        }
        // "*.*" means every file, also those without an extension.
        if (one == "*.*" || (!one.empty() && matchOne(fileName, one))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string folderOf(const std::string& path)
{
    if (path.empty()) {
        return {};
    }
    std::error_code error;
    // The error_code overload reports a failure here instead of throwing; the path is then used as
    // given.
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        absolute = path;
    }
    return absolute.lexically_normal().parent_path().string();
}

std::string fileDialogCaption(const FileDialogRequest& request)
{
    return request.caption.empty() ? std::string(fileDialogCaption(request.kind)) : request.caption;
}

bool RunFileDialog(TWindow* owner, FileDialogKind kind, std::string& path, const std::string& directory,
                   const std::string& caption)
{
    FileDialogRequest request;
    request.owner = owner;
    request.kind = kind;
    request.pattern = path;
    request.directory = directory;
    request.caption = caption;
    return RunFileDialog(request, path);
}

bool RunFileDialog(const FileDialogRequest& request, std::string& path)
{
    // The driver fills a local string, so anything it wrote before returning false does not reach
    // the caller.
    std::string chosen;
    if (!interactionDriver().RunFileDialog(request, chosen)) {
        return false;
    }
    path = chosen;
    return true;
}

} // namespace stochord
