// IPushable: something that can be pushed. FallingObject implements it; nothing
// calls Push through the interface.
#pragma once

class IPushable {
public:
    virtual ~IPushable() = default;
    virtual void Push() = 0;
};
