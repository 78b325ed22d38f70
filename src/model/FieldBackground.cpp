// The background operations of Field: the renderers work on the raw data alone; the short forms
// add what the field's scripts and model list say.
#include "model/Field.h"

#include "data/Data.h"
#include "model/BackgroundPC.h"
#include "model/BackgroundPS.h"
#include "model/BackgroundTiles.h"
#include "model/ModelLoaderData.h"

// The scripts supply the parameter states and the Z of layers 3 and 4, then the renderer draws
// from the raw data. Not const, because getModelLoader() may create the model list and open()
// fills it.
QImage Field::openBackgroundPC(const QByteArray &data)
{
    QHash<quint8, quint8> paramStates;
    // -1 keeps the stored Z, so a layer whose Z getBgParamAndBgMove() leaves alone is drawn where
    // the file puts it.
    qint16 layerZ[2] = {-1, -1};
    getBgParamAndBgMove(paramStates, layerZ);

    // The model names are published whatever the picture, so the editors can name models.
    ModelLoaderData *models = getModelLoader();
    // A list that is already open is not read again, so its contents in memory stay as they are.
    if (!models->isOpen() && !data.isEmpty()) {
        models->open(data, getName());
    }
    // These are addresses inside this field's model list, not copies, so they hold only while that
    // object lives.
    Data::currentHrcNames = &models->hrcNames;
    Data::currentAnimNames = &models->animNames;

    return BackgroundPC::render(data, paramStates, layerZ);
}

QImage Field::openBackgroundPC(const QByteArray &data, const QHash<quint8, quint8> &paramStates,
                               const qint16 *layerZ, const bool *layers)
{
    return BackgroundPC::render(data, paramStates, layerZ, layers);
}

QImage Field::openBackgroundPS(const QByteArray &mim, const QByteArray &dat) const
{
    // Both files are needed: with either one empty the answer is a null image, and the scripts are
    // not walked.
    if (mim.isEmpty() || dat.isEmpty()) {
        return QImage();
    }
    QHash<quint8, quint8> paramStates;
    qint16 layerZ[2] = {-1, -1};
    getBgParamAndBgMove(paramStates, layerZ);
    return BackgroundPS::render(mim, dat, paramStates, layerZ);
}

QImage Field::openBackgroundPS(const QByteArray &mim, const QByteArray &dat,
                               const QHash<quint8, quint8> &paramStates, const qint16 *layerZ, const bool *layers)
{
    return BackgroundPS::render(mim, dat, paramStates, layerZ, layers);
}

bool Field::getUsedParamsPC(const QByteArray &data, QHash<quint8, quint8> &paramStates, bool *layerExists)
{
    return BackgroundPC::usedParams(data, paramStates, layerExists);
}

bool Field::getUsedParamsPS(const QByteArray &dat, QHash<quint8, quint8> &paramStates, bool *layerExists)
{
    return BackgroundPS::usedParams(dat, paramStates, layerExists);
}

QRgb Field::blendColor(quint8 type, QRgb dst, QRgb src)
{
    return BackgroundTiles::blendColor(type, dst, src);
}
