#pragma once
// The module's application object: module start-up with the menu load, and
// unload. Commands are registered by the framework from the command table.
#include "cad/rx.h"

class CMorvaneApp : public AcRxArxApp {
public:
    CMorvaneApp();
    AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
    AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
    void RegisterServerComponents() override;

    // The handlers of the command table.
    static void MorvaneCommand();
    static void MorvaneHelpCommand();
    static void MorvaneAboutCommand();
};

// The module's single application object.
extern CMorvaneApp TheApp;

// Has the host load the module's menu file, Morvane.cuix beside the module.
void LoadModuleMenu();
