#pragma once

#include <array>

namespace cantomelle {

// A 512-point forward FFT of real samples, packed and scaled as the speaker features define
// it: element 0 is (2·X₀, 2·X₂₅₆), element k (1 … 255) is 2·Xₖ. Each instance owns its plan
// and buffers; instances may run on different threads.
class RealFft512 {
public:
    static constexpr int size = 512;
    struct Complex {
        float re = 0;
        float im = 0;
    };

    RealFft512();
    ~RealFft512();
    RealFft512(const RealFft512&) = delete;
    RealFft512& operator=(const RealFft512&) = delete;

    // `samples` holds 512 values.
    void forward(const float* samples, std::array<Complex, size / 2>& packed);

private:
    struct Plan;
    Plan* m_plan;
};

} // namespace cantomelle
