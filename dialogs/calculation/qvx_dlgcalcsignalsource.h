// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/qvx_celleditordelegate.h"

#include <QByteArray>
#include <QWidget>

#include <cstdint>
#include <vector>

class QTableWidget;
class QVX_CalcJob;
class QVX_Channel;
class QVX_Settings;

// The editor of the channel column of the source table: a drop-down of the
// enabled analog and digital channels whose type (their file channel's, when
// they have one) shares a bit with the mask. With a configured job, a
// channel made by that job or by any job that uses its results (directly or
// through further jobs) is left out, so no calculation can feed itself.
// Writes nothing into the model: the table is rebuilt from the sources.
class DelegateSignalSourceTable : public QVX_CellEditorDelegate
{
    Q_OBJECT

public:
    DelegateSignalSourceTable(const bool* pbInvertMode, const uint32_t* pdwTypeMask, QObject* poParent = nullptr);

    // Null: every channel of the mask is offered.
    void vSetJob(QVX_CalcJob* poJob) { m_poJob = poJob; }

    QWidget* createEditor(QWidget* poParent, const QStyleOptionViewItem& roOption,
                          const QModelIndex& roIndex) const override;
    void setEditorData(QWidget* poEditor, const QModelIndex& roIndex) const override;
    void setModelData(QWidget* poEditor, QAbstractItemModel* poModel, const QModelIndex& roIndex) const override;

private:
    bool bIsOwnResult(const QVX_Channel* poChannel) const;

    const bool* m_pbInvertMode = nullptr;
    const uint32_t* m_pdwTypeMask = nullptr;
    QVX_Settings* m_poSettings = nullptr;
    QVX_CalcJob* m_poJob = nullptr;
};

// The numbered inputs of a calculation ("Signal 0", "Signal 1" ...), each
// with the channel assigned to it; a double click on the channel cell opens
// the drop-down of suitable channels. In invert mode every channel is
// offered a second time with a leading "¬" (character 172), which sets the
// input's invert flag. The dialog hands in the job's sources and flags and
// reads them back (sources, invert flags) when the user confirms; an input
// once set cannot be cleared. GUI thread.
class QVX_DlgCalcSignalSource : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcSignalSource(QWidget* poParent = nullptr);
    ~QVX_DlgCalcSignalSource() override;

    // Copies the sources (file channels; null = none yet), padded with
    // nulls to lCount inputs, and the type mask of the offered channels.
    void vSetSources(const std::vector<QVX_Channel*>& vpoSources, int32_t lCount, uint32_t dwTypeMask);
    // Offers the inverted channels; the flags (one byte per input, 1 =
    // inverted) are padded with zeros to the number of sources.
    void vSetInvertMode(bool bInvertMode, const QByteArray& baInvert);
    // The job whose dialog this is: its own results are not offered.
    void vSetJob(QVX_CalcJob* poJob);
    // Every input holds a channel.
    bool bAllSourcesSet() const;
    void vUpdateTable();

    const std::vector<QVX_Channel*>& vpoGetSources() const { return m_vpoSources; }
    const QByteArray& baGetInvert() const { return m_baInvert; }
    QTableWidget* poGetTable() const { return m_poTable; }

Q_SIGNALS:
    // An input got a new channel.
    void sigSettingsChanged();

public Q_SLOTS:
    // Takes the choice of a closed drop-down; the channel is looked up by
    // its exact name (the first match), so a channel renamed meanwhile is
    // not found and the input stays.
    void slUpdateSignalSourceTable(QWidget* poEditor);

private:
    bool m_bInvertMode = false;
    int32_t m_lCount = 0;
    uint32_t m_dwTypeMask = 0;
    QVX_Settings* m_poSettings = nullptr;
    std::vector<QVX_Channel*> m_vpoSources;
    QByteArray m_baInvert;
    QTableWidget* m_poTable = nullptr;
    DelegateSignalSourceTable* m_poDelegate = nullptr;
};
