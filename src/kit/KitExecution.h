// SPDX-License-Identifier: MIT
// The kit's GO and SINGLE STEP on the program window's execution control: a run from the kit
// is the run thread's like any other.
#pragma once

#include "execution/ExecutionHost.h"
#include "kit/Monitor.h"

namespace tarnek {

class ExecutionKitRunner final : public KitRunner {
public:
    explicit ExecutionKitRunner(ExecutionHost& host) : host_(host) {}
    bool Go(std::uint16_t address) override;
    bool Step(std::uint16_t address) override;
    void Stop() override;
    bool Running() const override;

private:
    ExecutionHost& host_;
};

}  // namespace tarnek
