#include "app/WindowRegistry.h"

#include "app/Main.h"
#include "masterdata/Afa.h"
#include "masterdata/BizonylatTomb.h"
#include "masterdata/Jogcim.h"
#include "masterdata/Penztarak.h"

namespace {
template <class T>
void window(TFrmMain& main, const char* action)
{
    main.registerWindow(QString::fromLatin1(action), [&main] {
        T* ref = nullptr;
        main.MDI_Create_form(ref);
    });
}
}  // namespace

void registerWindows(TFrmMain& main)
{
    window<TFrmPenztarak>(main, "ActPenztar");
    window<TFrmBizonylatTomb>(main, "ActBizonylatTomb");
    window<TFrmJogcim>(main, "ActJogcim");
    window<TFrmAfa>(main, "ActAfa");
}
