#include "device/device_backend.h"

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
        forms.insert(forms.end(), backend.forms.begin(), backend.forms.end());
    std::string text;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (i > 0)
            text += i + 1 == forms.size() ? " or " : ", ";
        text += forms[i];
    }
    return text;
}

} // namespace zorvi
