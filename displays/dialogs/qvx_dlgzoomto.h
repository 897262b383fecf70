// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "widgets/qvx_dialog.h"

class QComboBox;
class QGridLayout;
class QVX_MemComboSpinBox;
class QVX_FileChannel;
class SplitButton;

// The modal "Set visible area" dialog of one axis: two borders that never
// cross (a border pushed onto or past the other moves it by the old width).
// Kind 0 is a time axis (microseconds; the borders as times or as sample
// indexes of one of the handed-over channels), kind 1 a frequency axis
// (hertz), kind 2 a histogram axis (whole numbers), kind 3 a value axis in
// the caller's unit. The caller reads dGetMin/dGetMax after OK. GUI thread.
class QVX_DlgZoomTo : public QVX_Dialog
{
    Q_OBJECT

public:
    // Kinds 1 and 2.
    QVX_DlgZoomTo(int lKind, QWidget* poParent, double dMin, double dMax);
    // Kind 3 with the unit text of its values (other kinds ignore the unit).
    QVX_DlgZoomTo(int lKind, const QString& sUnit, QWidget* poParent, double dMin, double dMax);
    // Kind 0; the channels are not owned and must outlive the dialog.
    QVX_DlgZoomTo(int lKind, const std::vector<QVX_FileChannel*>& vpoChannels, QWidget* poParent, double dMin,
                  double dMax);

    // Left (lower) and right (upper) border, in the unit of the kind.
    double dGetMin() const { return m_dMin; }
    double dGetMax() const { return m_dMax; }
    int lGetMode() const { return m_lMode; }
    double dGetSampleRate() const { return m_dSampleRate; }

Q_SIGNALS:
    void sigSamplerateChanged(double dRate);
    void sigSetMin(double dMin);
    void sigSetMax(double dMax);
    void sigSetMin(int64_t llNanoseconds);
    void sigSetMax(int64_t llNanoseconds);
    void sigSetMin(int lMin);
    void sigSetMax(int lMax);
    void sigTimeVisible(bool bVisible);
    void sigSetMinSample(int64_t llSample);
    void sigSetMaxSample(int64_t llSample);

public Q_SLOTS:
    void slSetMin();
    void slSetMax();
    void slSetMinSample(int64_t llSample);
    void slSetMaxSample(int64_t llSample);
    void slChannelSelected(int lIndex);
    void slModusChanged(int lState);
    void slEmitTimeVisible(int lState);
    void slUpdateSampleSpinBoxes();

private:
    void vBuild(const QString& sUnit, const std::vector<QVX_FileChannel*>& vpoChannels);
    void vBuildTime(QGridLayout* poGrid, const std::vector<QVX_FileChannel*>& vpoChannels);
    void vBuildFrequency(QGridLayout* poGrid);
    void vBuildHistogram(QGridLayout* poGrid);
    void vBuildValue(QGridLayout* poGrid, const QString& sUnit);
    // The new border from the sending box, in the unit of the kind.
    double dValueOf(QObject* poSender) const;
    // Pushes the upper (bUpper) or lower border into the boxes of the kind.
    void vEmitBorder(bool bUpper);
    // Sets a border to dNew (bEcho: its own boxes are told as well); one
    // that reaches past the other border takes that one along at the old
    // width, which is pushed. True when the other border moved.
    bool bSetBorder(bool bUpper, double dNew, bool bEcho);
    // The last sample index of the selected channel; -1 without one.
    int64_t llLastSample() const;
    // Set while the dialog pushes a border into a box, so that the box's
    // echo does not read it back (and round it to the box's grid).
    bool m_bPushing = false;

    int m_lKind;
    double m_dMin;
    double m_dMax;
    int m_lMode = 1;
    double m_dSampleRate = 1e9;
    QComboBox* m_poChannelBox = nullptr;
    QVX_FileChannel* m_poChannel = nullptr;
    SplitButton* m_poSwitch = nullptr;
    QVX_MemComboSpinBox* m_apoSampleBoxes[2] = {};
};
