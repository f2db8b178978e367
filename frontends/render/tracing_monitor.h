// A monitor that only traces: every effect the PC reports goes to a trace
// writer, record for record as the renderer's --trace writes it. For the
// trace's tests and benchmarks, which want the records without an export.
#pragma once

#include <cstdint>

#include "frontends/render/trace_writer.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace render {

class TracingMonitor : public emulator::Monitor {
  public:
    explicit TracingMonitor(TraceWriter& trace) : trace_(trace) {}
    void modeSet(uint8_t mode) override { trace_.mode(mode); }
    void portWritten(uint16_t port, uint8_t value) override { trace_.port(port, value); }
    bool takesColourRuns() const override { return true; }
    void colourRegistersLoaded(uint8_t first, const uint8_t* colours, int count) override {
        trace_.colourRegisters(first, colours, count);
    }
    void framePresented() override {
        trace_.present(emulator::vgaState().frameMemory().data(), pc::FRAME_MEMORY_BYTES);
    }
    void frameBlockReused(const uint8_t* block) override { trace_.frameBlockReused(block); }
    void keyRead(uint8_t key) override { trace_.key(key); }
    void idle() override {}

  private:
    TraceWriter& trace_;
};

}  // namespace render
