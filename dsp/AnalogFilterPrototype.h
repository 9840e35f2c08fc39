// AnalogFilterPrototype: analog filter design as a cascade of second-order sections, and the magnitude and
// phase responses of such a cascade. The Clean characteristic's BiQuadFilter designs its sections here at
// unit frequency and realises them digitally; the prototype itself never touches audio.
#pragma once

#include <complex>
#include <vector>

// What a section and a cascade of sections can evaluate. Frequencies are angular; the response is taken at
// s = jω / (frequency · scale), so a design made at unit frequency answers in the caller's units once the
// frequency (the cut-off or centre) and the scale (angular units per unit of frequency, 2π for Hz) are set.
class AnalogFilterPrototypeBase {
public:
    static constexpr double maximumFrequency = 1e6;
    static constexpr double minimumFrequency = 1e-6; // a zero frequency would divide by zero
    static constexpr double minimumScale = 1e-6;
    static constexpr double maximumScale = 1e6;

    virtual ~AnalogFilterPrototypeBase() = default;

    virtual std::complex<double> response(double omega) const = 0;
    // |H|² at count frequencies.
    virtual void magnitudeSquared(const double* omegas, double* out, int count) const = 0;
    virtual double magnitudeSquaredAt(double omega) const = 0;
    // Radians in (−π, π].
    virtual void phase(const double* omegas, double* out, int count) const = 0;
    // Clamped to the limits above; a NaN takes the lower limit.
    virtual void setFrequencyAndScale(double frequency, double scale) = 0;
};

// A cascade of up to capacity sections, filled by design. Sections are ordered: a low-pass-type design puts
// its least damped pole pair first, which is where a resonance goes.
// Thread: constructed (and copied) during setup, the only allocations; design and evaluation on any one
// thread at a time.
class AnalogFilterPrototype : public AnalogFilterPrototypeBase {
public:
    class BiquadPrototype;

    // Design types in transform groups: 0, 1, 2, 12 stay low-pass shaped; 3 to 6 are mirrored to high-pass
    // (s → 1/s); 7 to 9 are moved to band-pass and 10 to band-stop (s → (s² + 1)/(s·bandwidth) and its
    // inverse); 11 is the all-pass form. "Scaled" shelves put the cut-off at the middle of the transition
    // (half the gain in dB there), the plain ones put their poles at the cut-off. The Gain types are the
    // plain low-, high- and band-pass with their pass band at the gain.
    enum class DesignType : int {
        LowPass = 0,
        LowShelf = 1,
        LowShelfScaled = 2,
        HighPass = 3,
        HighShelf = 4,
        HighShelfScaled = 5,
        HighPassGain = 6,
        Bell = 7,
        BandPass = 8,
        BandPassGain = 9,
        BandStop = 10,
        AllPass = 11,
        LowPassGain = 12,
    };

    static constexpr double minimumOrder = 1.0;
    static constexpr double maximumOrder = 16.0;
    // Enough for every design: a band transform of order 15.x needs seventeen sections.
    static constexpr int maximumSections = 17;

    explicit AnalogFilterPrototype(int capacity = maximumSections);
    ~AnalogFilterPrototype() override;

    // Replaces the sections with a design at unit frequency. order: of the low-pass prototype, 1 to 16;
    // between two integers the design glides continuously from the lower order to the next (see the .cpp). An
    // order whose design would not fit the capacity is lowered to the largest whole order that fits. gain:
    // linear, used by the shelves, the bell and the Gain types, spread over the poles (gain^(1/order) per
    // pole). q: the band-pass group and band-stop use a bandwidth of 1/q; every other type scales the damping
    // of its first pole pair by (1/√2)/q, so q = 1/√2 leaves the Butterworth poles alone. Never allocates.
    void design(DesignType type, double order, double gain, double q);

    int sectionCount() const { return count_; }
    int capacity() const;
    const BiquadPrototype& section(int index) const;

    std::complex<double> response(double omega) const override;
    void magnitudeSquared(const double* omegas, double* out, int count) const override;
    double magnitudeSquaredAt(double omega) const override;
    void phase(const double* omegas, double* out, int count) const override;
    void setFrequencyAndScale(double frequency, double scale) override;

private:
    std::vector<BiquadPrototype> sections_;
    int count_ = 0;
};

// One section (c2·s² + c1·s + c0) / (a2·s² + a1·s + a0). A first-order section has a2 = c2 = 0.
// Thread: as its cascade.
class AnalogFilterPrototype::BiquadPrototype : public AnalogFilterPrototypeBase {
public:
    struct Coefficients {
        double c2 = 0.0, c1 = 0.0, c0 = 1.0;
        double a2 = 0.0, a1 = 0.0, a0 = 1.0;
    };

    BiquadPrototype() { updateCache(); }

    void setCoefficients(const Coefficients& coefficients);
    const Coefficients& coefficients() const { return coefficients_; }
    double frequency() const { return frequency_; }
    double scale() const { return scale_; }

    // Block processing: multiplies each value by |H|² at the matching frequency, which is how a cascade forms
    // the product over its sections.
    void process(const double* omegas, double* values, int count) const;

    std::complex<double> response(double omega) const override;
    void magnitudeSquared(const double* omegas, double* out, int count) const override;
    double magnitudeSquaredAt(double omega) const override;
    void phase(const double* omegas, double* out, int count) const override;
    void setFrequencyAndScale(double frequency, double scale) override;

private:
    void updateCache();

    Coefficients coefficients_;
    double frequency_ = 1.0;
    double scale_ = 1.0;
    double inverseOmega_ = 1.0; // 1 / (frequency · scale)
    // |N(jω)|² = (n2·ω² + n1)·ω² + n0 and |D(jω)|² likewise, with the frequency folded in.
    double n2_ = 0.0, n1_ = 0.0, n0_ = 1.0;
    double d2_ = 0.0, d1_ = 0.0, d0_ = 1.0;
};

// Defined here: the section type is complete only now.
inline int AnalogFilterPrototype::capacity() const { return static_cast<int>(sections_.size()); }
