#pragma once
// The import options dialog: how mesh data and surface data are represented
// and whether the polyface mesh limit warning is wanted. Shows the stored
// choices and stores them again on OK, where the contract says
// (contract::kOptionsKey).
#include "cad/mfc.h"

class CMorvaneOptionsDlg : public CDialog {
public:
    explicit CMorvaneOptionsDlg(CWnd* parent);
    ~CMorvaneOptionsDlg() override;

    // Index of the chosen item of the mesh list (-1: none).
    int meshRepresentation;
    // Index of the chosen item of the surface list (-1: none).
    int surfaceRepresentation;
    // The check box: 1 ticked, 0 clear.
    int showLimitWarning;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
