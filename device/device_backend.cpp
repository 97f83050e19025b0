#include "device/device_backend.h"

#include <algorithm>
#include <cctype>

namespace zorvi {

DeviceBackendTable& device_backends()
{
    static DeviceBackendTable table;
    return table;
}

std::string describe_address_forms(const DeviceBackendTable& table)
{
    std::vector<std::string> forms;
    for (const DeviceBackend& backend : table)
        for (const AddressForm& form : backend.forms)
            forms.push_back(form.form);
    std::string text;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (i > 0)
            text += i + 1 == forms.size() ? " or " : ", ";
        text += forms[i];
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> address_help_lines(const DeviceBackendTable& table)
{
    std::vector<std::pair<std::string, std::string>> lines;
    std::string pending;
    for (const DeviceBackend& backend : table) {
        for (const AddressForm& form : backend.forms) {
            pending += (pending.empty() ? "" : ", ") + form.form;
            if (form.reaches.empty())
                continue;
            lines.emplace_back(pending, form.reaches);
            pending.clear();
        }
    }
    if (!pending.empty())
        lines.emplace_back(pending, std::string());
    return lines;
}

std::vector<std::string> address_completions(const DeviceBackendTable& table)
{
    std::vector<std::string> prefixes;
    for (const DeviceBackend& backend : table) {
        for (const AddressForm& form : backend.forms) {
            const auto placeholder = std::find_if(form.form.begin(), form.form.end(), [](char c) {
                return c == '[' || std::isupper(static_cast<unsigned char>(c));
            });
            std::string prefix(form.form.begin(), placeholder);
            if (std::find(prefixes.begin(), prefixes.end(), prefix) == prefixes.end())
                prefixes.push_back(std::move(prefix));
        }
    }
    return prefixes;
}

} // namespace zorvi
