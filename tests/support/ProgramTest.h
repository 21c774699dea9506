#pragma once
// A venue with the whole program started on it: the windows, the scripted
// desktop, prints written as PDF files, and the test's own connection open on
// the venue. Pictures and templates come from the source tree.
//
// ProgramTest runs on the data file; EngineProgramTest once on the data file
// and once on the test server (VELBRISK_ON_BOTH_ENGINES), for the windows
// that write money or bills.
#include "gui/app/Application.h"
#include "gui/app/MainForm.h"
#include "tests/support/PdfPresenter.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace velbrisk::test {

template <class Base>
class ProgramFixture : public Base {
protected:
    static constexpr bool kOnEngines = std::is_base_of_v<::testing::WithParamInterface<EngineKind>, Base>;
    EngineKind engine() const
    {
        if constexpr (kOnEngines)
            return this->GetParam();
        else
            return EngineKind::File;
    }
    bool onServer() const { return engine() == EngineKind::Server; }

    TestVenue v{engine(), false};
    ScriptedPrompter prompt;
    RecordingSound sound;
    RecordingOpener opener;
    PdfPresenter printed{v.dir()};
    std::unique_ptr<Application> app;

    // Where the program's own files are: the source tree by default.
    virtual QString programDir() const { return QStringLiteral(VELBRISK_SOURCE_DIR); }

    void SetUp() override
    {
        VELBRISK_NEED_ENGINE(engine());
        v.pointSettingsHere();
        StartOptions o;
        o.appDir = v.dir();
        o.programDir = programDir();
        app = std::make_unique<Application>(o, Platform{&prompt, &sound, &opener}, &printed);
        ASSERT_TRUE(app->formMain().startUp()) << prompt.messages.join(QLatin1Char('\n')).toStdString();
        v.connect(v.db());
    }
};

using ProgramTest = ProgramFixture<::testing::Test>;
using EngineProgramTest = ProgramFixture<::testing::TestWithParam<EngineKind>>;

}  // namespace velbrisk::test
