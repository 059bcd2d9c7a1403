// Points VELMOR_HOME at a fresh temporary folder for each test and restores it afterwards.
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

class VelmorHomeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        saved_ = qgetenv("VELMOR_HOME");
        hadSaved_ = qEnvironmentVariableIsSet("VELMOR_HOME");
        qputenv("VELMOR_HOME", home_.path().toLocal8Bit());
    }
    void TearDown() override {
        if (hadSaved_)
            qputenv("VELMOR_HOME", saved_);
        else
            qunsetenv("VELMOR_HOME");
    }
    QString home() const { return home_.path(); }

private:
    QTemporaryDir home_;
    QByteArray saved_;
    bool hadSaved_ = false;
};
