/*
 * Runs a single-precision real FFT through FFTW on buffers that belong to the instance. The
 * constructor allocates the buffers and plans once; each forward call copies samples in, executes
 * and packs the doubled result. One instance must not run forward on two threads at once, because
 * its buffers are shared between calls.
 */
#include "notecapture/RealFft512.h"

#include <fftw3.h>

#include <algorithm>
#include <mutex>
#include <new>

namespace cantomelle {

namespace {

// FFTW's planner is not thread-safe: every plan is made and destroyed under this one lock.
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

struct RealFft512::Plan {
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;
};

RealFft512::RealFft512() : m_plan(new Plan)
{
    std::lock_guard guard(plannerLock());
    m_plan->input = fftwf_alloc_real(size);
    m_plan->output = fftwf_alloc_complex(size / 2 + 1);
    // A destructor does not run for an object whose constructor throws, so a failed allocation or
    // plan is cleaned up here.
    if (m_plan->input && m_plan->output)
        m_plan->plan = fftwf_plan_dft_r2c_1d(size, m_plan->input, m_plan->output, FFTW_ESTIMATE);
    if (!m_plan->plan) {
        fftwf_free(m_plan->input);
        fftwf_free(m_plan->output);
        delete m_plan;
        throw std::bad_alloc();
    }
}

RealFft512::~RealFft512()
{
    std::lock_guard guard(plannerLock());
    fftwf_destroy_plan(m_plan->plan);
    fftwf_free(m_plan->input);
    fftwf_free(m_plan->output);
    delete m_plan;
}

void RealFft512::forward(const float* samples, std::array<Complex, size / 2>& packed)
{
    std::copy_n(samples, size, m_plan->input);
    fftwf_execute(m_plan->plan);
    const fftwf_complex* x = m_plan->output;
    // For real input the bins 0 and 256 have no imaginary part, so both real values share one
    // element and 257 bins fit into 256.
    packed[0] = Complex{2 * x[0][0], 2 * x[size / 2][0]};
    for (int k = 1; k < size / 2; ++k)
        packed[std::size_t(k)] = Complex{2 * x[k][0], 2 * x[k][1]};
}

} // namespace cantomelle
