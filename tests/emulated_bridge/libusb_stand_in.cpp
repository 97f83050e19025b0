// A stand-in for libusb-1.0 with emulated FTDI bridges on its bus: the functions the Debian
// libftdi1 (1.5) calls, and those the program calls itself, as libusb.h describes them.
//
// Built as a shared library with libusb's soname (libusb-1.0.so.0). Programs started with its
// folder first in LD_LIBRARY_PATH load it in place of the real libusb, for their own calls and
// for libftdi's, so the real library never runs and no real USB device is touched; a test or
// benchmark linked against it directly gets it the same way (the dynamic linker loads one object
// per soname). LD_PRELOAD would also interpose the symbols, but would load the real libusb beside
// it, which then starts its own event thread and looks at the machine's devices.
#include <libusb.h>

#include <sys/time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "emulated_bridge/bridge_control.h"
#include "emulated_bridge/device_setups.h"
#include "emulated_bridge/emulated_ftdi_chip.h"

#define STAND_IN extern "C" __attribute__((visibility("default")))

static_assert(zorvi::bridge::chip_error_io == LIBUSB_ERROR_IO &&
                  zorvi::bridge::chip_error_no_device == LIBUSB_ERROR_NO_DEVICE &&
                  zorvi::bridge::chip_error_overflow == LIBUSB_ERROR_OVERFLOW &&
                  zorvi::bridge::chip_error_pipe == LIBUSB_ERROR_PIPE &&
                  zorvi::bridge::chip_request_in == LIBUSB_ENDPOINT_IN,
              "the chip's failures are libusb's numbers");

using zorvi::bridge::DeviceSetup;
using zorvi::bridge::EmulatedFtdiChip;
using zorvi::bridge::InRequest;

struct libusb_device {
    std::shared_ptr<EmulatedFtdiChip> chip;
    int references = 1;
    std::uint8_t address = 0;
};

struct libusb_device_handle {
    libusb_device* device = nullptr;
    bool claimed = false;
};

struct libusb_context {
    std::mutex mutex;
    std::condition_variable completed;
    std::deque<libusb_transfer*> done;
    // Until then no thread gets to handle events, as if the one that would was kept off the
    // processor by a busy machine.
    std::chrono::steady_clock::time_point held_until{};
    bool held_until_released = false;
    std::condition_variable released;
};

namespace {

constexpr std::uint8_t bulk_in_endpoint = 0x81;
constexpr std::uint8_t bulk_out_endpoint = 0x02;

// The devices on the bus, made once per process and kept while the process runs, as a reader
// keeps its state between two programs' opens.
struct Bus {
    std::mutex mutex;
    bool loaded = false;
    std::vector<libusb_device*> devices;
};

Bus& bus()
{
    static Bus* the_bus = new Bus; // never destroyed: chips' threads may outlive static destructors
    return *the_bus;
}

// Replaces the devices; the caller holds the bus's lock.
bool configure_locked(Bus& the_bus, const std::string& text)
{
    std::vector<DeviceSetup> setups;
    if (!zorvi::bridge::parse_device_setups(text, &setups, "emulated USB"))
        return false;
    for (libusb_device* device : the_bus.devices) {
        if (--device->references == 0)
            delete device;
    }
    the_bus.devices.clear();
    std::uint8_t address = 2;
    for (DeviceSetup& setup : setups) {
        auto chip = std::make_shared<EmulatedFtdiChip>(std::move(setup));
        if (!chip->model_error().empty())
            std::fprintf(stderr, "emulated USB: the reader model: %s\n", chip->model_error().c_str());
        auto* device = new libusb_device;
        device->chip = std::move(chip);
        device->address = address++;
        the_bus.devices.push_back(device);
    }
    the_bus.loaded = true;
    return true;
}

void load_bus()
{
    Bus& the_bus = bus();
    std::lock_guard lock(the_bus.mutex);
    if (the_bus.loaded)
        return;
    const char* text = std::getenv("ZORVI_EMULATED_USB");
    if (!configure_locked(the_bus, text ? text : ""))
        configure_locked(the_bus, "");
}

EmulatedFtdiChip* chip_with_serial(const char* serial)
{
    load_bus();
    Bus& the_bus = bus();
    std::lock_guard lock(the_bus.mutex);
    for (libusb_device* device : the_bus.devices) {
        if (device->chip->setup().serial == serial)
            return device->chip.get();
    }
    return nullptr;
}

libusb_context default_context;

// Private state of a transfer, kept in front of the libusb_transfer the caller sees.
struct TransferState {
    libusb_context* context = nullptr;
    std::shared_ptr<InRequest> request;
    EmulatedFtdiChip* chip = nullptr;
};

struct TransferBlock {
    TransferState* state;
    alignas(libusb_transfer) unsigned char transfer[1];
};

TransferState* state_of(libusb_transfer* transfer)
{
    auto* block = reinterpret_cast<TransferBlock*>(reinterpret_cast<unsigned char*>(transfer) -
                                                   offsetof(TransferBlock, transfer));
    return block->state;
}

void complete(libusb_context* context, libusb_transfer* transfer)
{
    {
        std::lock_guard lock(context->mutex);
        context->done.push_back(transfer);
    }
    context->completed.notify_all();
}

libusb_transfer_status transfer_status(InRequest::End end)
{
    switch (end) {
    case InRequest::End::completed: return LIBUSB_TRANSFER_COMPLETED;
    case InRequest::End::cancelled: return LIBUSB_TRANSFER_CANCELLED;
    default: return LIBUSB_TRANSFER_NO_DEVICE;
    }
}

} // namespace

// ---- Bridge control ----

ZORVI_BRIDGE_API int zorvi_bridge_configure(const char* text)
{
    Bus& the_bus = bus();
    std::lock_guard lock(the_bus.mutex);
    return configure_locked(the_bus, text ? text : "") ? 0 : -1;
}

ZORVI_BRIDGE_API int zorvi_bridge_unplug(const char* serial)
{
    EmulatedFtdiChip* chip = chip_with_serial(serial);
    if (!chip)
        return -1;
    chip->unplug();
    return 0;
}

ZORVI_BRIDGE_API void zorvi_bridge_hold_events(int milliseconds)
{
    std::lock_guard lock(default_context.mutex);
    default_context.held_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

ZORVI_BRIDGE_API void zorvi_bridge_hold_events_until_released()
{
    std::lock_guard lock(default_context.mutex);
    default_context.held_until_released = true;
}

ZORVI_BRIDGE_API void zorvi_bridge_release_events()
{
    {
        std::lock_guard lock(default_context.mutex);
        default_context.held_until_released = false;
        default_context.held_until = {};
    }
    default_context.released.notify_all();
}

ZORVI_BRIDGE_API int zorvi_bridge_counters(const char* serial, ZorviBridgeCounters* out)
{
    EmulatedFtdiChip* chip = chip_with_serial(serial);
    if (!chip)
        return -1;
    const auto counts = chip->counters();
    out->in_transfers = counts.in_transfers;
    out->status_only = counts.status_only;
    out->data_bytes_in = counts.data_bytes_in;
    out->data_bytes_out = counts.data_bytes_out;
    out->overruns = counts.overruns;
    out->chip_cpu_seconds = std::chrono::duration<double>(chip->thread_cpu()).count();
    out->in_pending = counts.in_pending;
    return 0;
}

ZORVI_BRIDGE_API int zorvi_bridge_line(const char* serial, ZorviBridgeLine* out)
{
    EmulatedFtdiChip* chip = chip_with_serial(serial);
    if (!chip)
        return -1;
    const EmulatedFtdiChip::Line line = chip->line();
    out->baud = line.baud;
    out->line_property = line.line_property;
    out->handshake = line.handshake;
    out->latency_ms = line.latency_ms;
    return 0;
}

ZORVI_BRIDGE_API long zorvi_bridge_commands(const char* serial, ZorviBridgeCommand* out, long max)
{
    EmulatedFtdiChip* chip = chip_with_serial(serial);
    if (!chip)
        return -1;
    const std::vector<zorvi::ReceivedCommand> commands = chip->received_commands();
    for (long i = 0; i < max && i < static_cast<long>(commands.size()); ++i) {
        const zorvi::ReceivedCommand& c = commands[static_cast<std::size_t>(i)];
        out[i] = {c.command, c.length, c.address,
                  std::chrono::duration<double>(c.received_at.time_since_epoch()).count()};
    }
    return static_cast<long>(commands.size());
}

// ---- Library ----

STAND_IN int libusb_init(libusb_context** context)
{
    load_bus();
    if (context)
        *context = new libusb_context;
    return LIBUSB_SUCCESS;
}

STAND_IN void libusb_exit(libusb_context* context)
{
    if (context != nullptr && context != &default_context)
        delete context;
}

STAND_IN const char* libusb_error_name(int code)
{
    switch (code) {
    case LIBUSB_SUCCESS: return "LIBUSB_SUCCESS";
    case LIBUSB_ERROR_IO: return "LIBUSB_ERROR_IO";
    case LIBUSB_ERROR_INVALID_PARAM: return "LIBUSB_ERROR_INVALID_PARAM";
    case LIBUSB_ERROR_ACCESS: return "LIBUSB_ERROR_ACCESS";
    case LIBUSB_ERROR_NO_DEVICE: return "LIBUSB_ERROR_NO_DEVICE";
    case LIBUSB_ERROR_NOT_FOUND: return "LIBUSB_ERROR_NOT_FOUND";
    case LIBUSB_ERROR_BUSY: return "LIBUSB_ERROR_BUSY";
    case LIBUSB_ERROR_TIMEOUT: return "LIBUSB_ERROR_TIMEOUT";
    case LIBUSB_ERROR_OVERFLOW: return "LIBUSB_ERROR_OVERFLOW";
    case LIBUSB_ERROR_PIPE: return "LIBUSB_ERROR_PIPE";
    case LIBUSB_ERROR_INTERRUPTED: return "LIBUSB_ERROR_INTERRUPTED";
    case LIBUSB_ERROR_NO_MEM: return "LIBUSB_ERROR_NO_MEM";
    case LIBUSB_ERROR_NOT_SUPPORTED: return "LIBUSB_ERROR_NOT_SUPPORTED";
    default: return "LIBUSB_ERROR_OTHER";
    }
}

STAND_IN const char* libusb_strerror(int code)
{
    switch (code) {
    case LIBUSB_SUCCESS: return "Success";
    case LIBUSB_ERROR_IO: return "Input/Output Error";
    case LIBUSB_ERROR_INVALID_PARAM: return "Invalid parameter";
    case LIBUSB_ERROR_ACCESS: return "Access denied (insufficient permissions)";
    case LIBUSB_ERROR_NO_DEVICE: return "No such device (it may have been disconnected)";
    case LIBUSB_ERROR_NOT_FOUND: return "Entity not found";
    case LIBUSB_ERROR_BUSY: return "Resource busy";
    case LIBUSB_ERROR_TIMEOUT: return "Operation timed out";
    case LIBUSB_ERROR_OVERFLOW: return "Overflow";
    case LIBUSB_ERROR_PIPE: return "Pipe error";
    case LIBUSB_ERROR_INTERRUPTED: return "System call interrupted (perhaps due to signal)";
    case LIBUSB_ERROR_NO_MEM: return "Insufficient memory";
    case LIBUSB_ERROR_NOT_SUPPORTED: return "Operation not supported or unimplemented on this platform";
    default: return "Other error";
    }
}

// ---- Devices ----

STAND_IN ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list)
{
    load_bus();
    Bus& the_bus = bus();
    std::lock_guard lock(the_bus.mutex);
    std::vector<libusb_device*> present;
    for (libusb_device* device : the_bus.devices) {
        if (!device->chip->unplugged())
            present.push_back(device);
    }
    auto** out = static_cast<libusb_device**>(std::calloc(present.size() + 1, sizeof(libusb_device*)));
    if (!out)
        return LIBUSB_ERROR_NO_MEM;
    for (std::size_t i = 0; i < present.size(); ++i) {
        ++present[i]->references;
        out[i] = present[i];
    }
    *list = out;
    return static_cast<ssize_t>(present.size());
}

STAND_IN libusb_device* libusb_ref_device(libusb_device* device)
{
    std::lock_guard lock(bus().mutex);
    ++device->references;
    return device;
}

STAND_IN void libusb_unref_device(libusb_device* device)
{
    if (!device)
        return;
    std::lock_guard lock(bus().mutex);
    if (--device->references == 0)
        delete device;
}

STAND_IN void libusb_free_device_list(libusb_device** list, int unref_devices)
{
    if (!list)
        return;
    if (unref_devices) {
        for (libusb_device** device = list; *device; ++device)
            libusb_unref_device(*device);
    }
    std::free(list);
}

STAND_IN uint8_t libusb_get_bus_number(libusb_device* device)
{
    return static_cast<uint8_t>(device->chip->setup().bus);
}

STAND_IN uint8_t libusb_get_device_address(libusb_device* device)
{
    return device->address;
}

STAND_IN int libusb_get_port_numbers(libusb_device* device, uint8_t* port_numbers, int length)
{
    if (length < 1)
        return LIBUSB_ERROR_OVERFLOW;
    port_numbers[0] = static_cast<uint8_t>(device->chip->setup().port);
    return 1;
}

STAND_IN int libusb_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor)
{
    const auto& kind = *device->chip->setup().kind;
    *descriptor = {};
    descriptor->bLength = LIBUSB_DT_DEVICE_SIZE;
    descriptor->bDescriptorType = LIBUSB_DT_DEVICE;
    descriptor->bcdUSB = 0x0200;
    descriptor->bMaxPacketSize0 = kind.control_packet;
    descriptor->idVendor = 0x0403;
    descriptor->idProduct = kind.product_id;
    descriptor->bcdDevice = kind.bcd_device;
    descriptor->iManufacturer = 1;
    descriptor->iProduct = 2;
    descriptor->iSerialNumber = device->chip->setup().serial.empty() ? 0 : 3;
    descriptor->bNumConfigurations = 1;
    return LIBUSB_SUCCESS;
}

namespace {

// One configuration, one interface, a bulk IN and a bulk OUT endpoint of the chip's packet size.
struct ConfigStorage {
    libusb_config_descriptor config{};
    libusb_interface interface {
    };
    libusb_interface_descriptor setting{};
    libusb_endpoint_descriptor endpoints[2]{};
};

} // namespace

STAND_IN int libusb_get_config_descriptor(libusb_device* device, uint8_t index, libusb_config_descriptor** config)
{
    if (index != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    auto* storage = new (std::nothrow) ConfigStorage;
    if (!storage)
        return LIBUSB_ERROR_NO_MEM;
    const auto packet = static_cast<uint16_t>(device->chip->setup().kind->packet_size);
    for (int i = 0; i < 2; ++i) {
        libusb_endpoint_descriptor& endpoint = storage->endpoints[i];
        endpoint.bLength = LIBUSB_DT_ENDPOINT_SIZE;
        endpoint.bDescriptorType = LIBUSB_DT_ENDPOINT;
        endpoint.bEndpointAddress = i == 0 ? bulk_in_endpoint : bulk_out_endpoint;
        endpoint.bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
        endpoint.wMaxPacketSize = packet;
    }
    storage->setting.bLength = LIBUSB_DT_INTERFACE_SIZE;
    storage->setting.bDescriptorType = LIBUSB_DT_INTERFACE;
    storage->setting.bNumEndpoints = 2;
    storage->setting.bInterfaceClass = LIBUSB_CLASS_VENDOR_SPEC;
    storage->setting.iInterface = 2;
    storage->setting.endpoint = storage->endpoints;
    storage->interface.altsetting = &storage->setting;
    storage->interface.num_altsetting = 1;
    storage->config.bLength = LIBUSB_DT_CONFIG_SIZE;
    storage->config.bDescriptorType = LIBUSB_DT_CONFIG;
    storage->config.bNumInterfaces = 1;
    storage->config.bConfigurationValue = 1;
    storage->config.bmAttributes = 0x80;
    storage->config.MaxPower = 45; // 90 mA
    storage->config.interface = &storage->interface;
    *config = &storage->config; // the first member: the storage's own address
    return LIBUSB_SUCCESS;
}

STAND_IN void libusb_free_config_descriptor(libusb_config_descriptor* config)
{
    delete reinterpret_cast<ConfigStorage*>(config);
}

// ---- Handles ----

STAND_IN int libusb_open(libusb_device* device, libusb_device_handle** handle)
{
    if (device->chip->unplugged())
        return LIBUSB_ERROR_NO_DEVICE;
    if (device->chip->setup().no_permission)
        return LIBUSB_ERROR_ACCESS;
    libusb_ref_device(device);
    *handle = new libusb_device_handle{device, false};
    return LIBUSB_SUCCESS;
}

STAND_IN void libusb_close(libusb_device_handle* handle)
{
    if (!handle)
        return;
    libusb_unref_device(handle->device);
    delete handle;
}

STAND_IN libusb_device* libusb_get_device(libusb_device_handle* handle)
{
    return handle->device;
}

STAND_IN int libusb_get_configuration(libusb_device_handle* handle, int* config)
{
    if (handle->device->chip->unplugged())
        return LIBUSB_ERROR_NO_DEVICE;
    *config = 1;
    return LIBUSB_SUCCESS;
}

STAND_IN int libusb_set_configuration(libusb_device_handle* handle, int config)
{
    if (handle->device->chip->unplugged())
        return LIBUSB_ERROR_NO_DEVICE;
    return config == 1 || config == -1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

STAND_IN int libusb_claim_interface(libusb_device_handle* handle, int interface_number)
{
    if (handle->device->chip->unplugged())
        return LIBUSB_ERROR_NO_DEVICE;
    if (interface_number != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    if (handle->device->chip->setup().busy)
        return LIBUSB_ERROR_BUSY;
    handle->claimed = true;
    return LIBUSB_SUCCESS;
}

STAND_IN int libusb_release_interface(libusb_device_handle* handle, int)
{
    if (!handle->claimed)
        return LIBUSB_ERROR_NOT_FOUND;
    handle->claimed = false;
    return handle->device->chip->unplugged() ? LIBUSB_ERROR_NO_DEVICE : LIBUSB_SUCCESS;
}

// No kernel driver serves the emulated devices.
STAND_IN int libusb_kernel_driver_active(libusb_device_handle* handle, int)
{
    return handle->device->chip->unplugged() ? LIBUSB_ERROR_NO_DEVICE : 0;
}

STAND_IN int libusb_detach_kernel_driver(libusb_device_handle* handle, int)
{
    return handle->device->chip->unplugged() ? LIBUSB_ERROR_NO_DEVICE : LIBUSB_ERROR_NOT_FOUND;
}

STAND_IN int libusb_set_auto_detach_kernel_driver(libusb_device_handle*, int)
{
    return LIBUSB_SUCCESS;
}

STAND_IN int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index, unsigned char* data,
                                                int length)
{
    const DeviceSetup& setup = handle->device->chip->setup();
    if (handle->device->chip->unplugged())
        return LIBUSB_ERROR_NO_DEVICE;
    const std::string* text = nullptr;
    switch (index) {
    case 1: text = &setup.manufacturer; break;
    case 2: text = &setup.description; break;
    case 3: text = &setup.serial; break;
    default: return LIBUSB_ERROR_PIPE;
    }
    if (length <= 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    const int count = std::min<int>(static_cast<int>(text->size()), length - 1);
    std::memcpy(data, text->data(), static_cast<std::size_t>(count));
    data[count] = 0;
    return count;
}

// ---- Synchronous transfers ----

STAND_IN int libusb_control_transfer(libusb_device_handle* handle, uint8_t request_type, uint8_t request,
                                     uint16_t value, uint16_t index, unsigned char* data, uint16_t length, unsigned int)
{
    if (!handle->claimed && (request_type & LIBUSB_REQUEST_TYPE_VENDOR))
        return LIBUSB_ERROR_IO;
    return handle->device->chip->control(request_type, request, value, index, data, length);
}

STAND_IN int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                                  int* transferred, unsigned int)
{
    if (transferred)
        *transferred = 0;
    if (!handle->claimed)
        return handle->device->chip->unplugged() ? LIBUSB_ERROR_NO_DEVICE : LIBUSB_ERROR_IO;
    EmulatedFtdiChip& chip = *handle->device->chip;
    if (endpoint == bulk_out_endpoint) {
        const int sent = chip.write(data, length);
        if (sent < 0)
            return sent;
        if (transferred)
            *transferred = sent;
        return LIBUSB_SUCCESS;
    }
    if (endpoint != bulk_in_endpoint)
        return LIBUSB_ERROR_PIPE;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    auto request = std::make_shared<InRequest>();
    request->buffer = data;
    request->length = length;
    request->done = [&](InRequest&) {
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    };
    if (!chip.submit(request))
        return LIBUSB_ERROR_NO_DEVICE;
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
    if (transferred)
        *transferred = request->actual;
    return request->end == InRequest::End::completed ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_DEVICE;
}

// ---- Asynchronous transfers ----

STAND_IN libusb_transfer* libusb_alloc_transfer(int iso_packets)
{
    const std::size_t size = offsetof(TransferBlock, transfer) + sizeof(libusb_transfer) +
                             static_cast<std::size_t>(iso_packets) * sizeof(libusb_iso_packet_descriptor);
    auto* block = static_cast<TransferBlock*>(std::calloc(1, size));
    if (!block)
        return nullptr;
    block->state = new TransferState;
    auto* transfer = reinterpret_cast<libusb_transfer*>(block->transfer);
    transfer->num_iso_packets = iso_packets;
    return transfer;
}

STAND_IN void libusb_free_transfer(libusb_transfer* transfer)
{
    if (!transfer)
        return;
    TransferState* state = state_of(transfer);
    if (transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER)
        std::free(transfer->buffer);
    delete state;
    std::free(reinterpret_cast<unsigned char*>(transfer) - offsetof(TransferBlock, transfer));
}

STAND_IN int libusb_submit_transfer(libusb_transfer* transfer)
{
    TransferState* state = state_of(transfer);
    libusb_device_handle* handle = transfer->dev_handle;
    if (!handle->claimed)
        return handle->device->chip->unplugged() ? LIBUSB_ERROR_NO_DEVICE : LIBUSB_ERROR_IO;
    EmulatedFtdiChip& chip = *handle->device->chip;
    // One event queue for all contexts: events are handled by whichever thread asks, so the
    // callbacks must be safe to run on any thread that handles events (ours are).
    state->context = &default_context;
    if (transfer->type != LIBUSB_TRANSFER_TYPE_BULK)
        return LIBUSB_ERROR_NOT_SUPPORTED;
    if (transfer->endpoint == bulk_out_endpoint) {
        const int sent = chip.write(transfer->buffer, transfer->length);
        if (sent == LIBUSB_ERROR_NO_DEVICE)
            return LIBUSB_ERROR_NO_DEVICE;
        transfer->actual_length = sent < 0 ? 0 : sent;
        transfer->status = sent < 0 ? LIBUSB_TRANSFER_ERROR : LIBUSB_TRANSFER_COMPLETED;
        complete(state->context, transfer);
        return LIBUSB_SUCCESS;
    }
    if (transfer->endpoint != bulk_in_endpoint)
        return LIBUSB_ERROR_PIPE;
    auto request = std::make_shared<InRequest>();
    request->buffer = transfer->buffer;
    request->length = transfer->length;
    libusb_context* context = state->context;
    request->done = [transfer, context](InRequest& finished) {
        transfer->actual_length = finished.actual;
        transfer->status = transfer_status(finished.end);
        complete(context, transfer);
    };
    state->request = request;
    state->chip = &chip;
    if (!chip.submit(request))
        return LIBUSB_ERROR_NO_DEVICE;
    return LIBUSB_SUCCESS;
}

STAND_IN int libusb_cancel_transfer(libusb_transfer* transfer)
{
    TransferState* state = state_of(transfer);
    if (!state->chip || !state->request)
        return LIBUSB_ERROR_NOT_FOUND;
    return state->chip->cancel(state->request) ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

STAND_IN int libusb_handle_events_timeout_completed(libusb_context*, struct timeval* tv, int* completed)
{
    libusb_context* context = &default_context;
    const auto timeout = tv ? std::chrono::seconds(tv->tv_sec) + std::chrono::microseconds(tv->tv_usec)
                            : std::chrono::microseconds(60'000'000);
    std::deque<libusb_transfer*> ready;
    {
        std::unique_lock lock(context->mutex);
        const auto held = [context] {
            return context->held_until_released || context->held_until > std::chrono::steady_clock::now();
        };
        while (held()) {
            if (context->held_until_released)
                context->released.wait(lock);
            else
                context->released.wait_until(lock, context->held_until);
        }
        context->completed.wait_for(lock, timeout, [&] { return !context->done.empty() || (completed && *completed); });
        ready.swap(context->done);
    }
    for (libusb_transfer* transfer : ready) {
        if (transfer->callback)
            transfer->callback(transfer);
    }
    // A callback may have set another waiter's `completed`.
    if (!ready.empty())
        context->completed.notify_all();
    return LIBUSB_SUCCESS;
}

STAND_IN int libusb_handle_events_timeout(libusb_context* context, struct timeval* tv)
{
    return libusb_handle_events_timeout_completed(context, tv, nullptr);
}

STAND_IN int libusb_handle_events_completed(libusb_context* context, int* completed)
{
    timeval tv{60, 0};
    return libusb_handle_events_timeout_completed(context, &tv, completed);
}

STAND_IN int libusb_handle_events(libusb_context* context)
{
    return libusb_handle_events_completed(context, nullptr);
}
