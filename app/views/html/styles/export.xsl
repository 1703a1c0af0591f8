<?xml version="1.0" encoding="utf-8"?>
<!-- The HTML export of a program list: a page of its own, without script. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" indent="yes" encoding="utf-8"/>

  <xsl:template match="/export">
    <html>
      <head>
        <title><xsl:value-of select="title"/></title>
        <style type="text/css">
          body { font-family: Segoe UI, Tahoma, Arial, sans-serif; font-size: 10pt; margin: 16px; color: #202020; }
          h1 { font-size: 150%; font-weight: normal; color: #1f4e79; }
          table { border-collapse: collapse; }
          th { text-align: left; background: #eef3f8; border-bottom: 1px solid #8fa9c6; }
          th, td { padding: 3px 12px 3px 4px; vertical-align: top; }
          tr.odd td { background: #f7f9fb; }
          .small { color: #606060; font-size: 90%; }
        </style>
      </head>
      <body>
        <xsl:if test="title"><h1><xsl:value-of select="title"/></h1></xsl:if>
        <table>
          <tr>
            <th><xsl:value-of select="strings/str_name"/></th>
            <th><xsl:value-of select="strings/str_publisher"/></th>
            <th><xsl:value-of select="strings/str_installedver"/></th>
            <th><xsl:value-of select="strings/str_updatever"/></th>
            <th><xsl:value-of select="strings/str_minupdatever"/></th>
          </tr>
          <xsl:for-each select="programlist/program">
            <tr>
              <xsl:if test="position() mod 2 = 0"><xsl:attribute name="class">odd</xsl:attribute></xsl:if>
              <td><xsl:value-of select="name"/>
                <xsl:if test="string(description)"><div class="small"><xsl:value-of select="description"/></div></xsl:if>
                <xsl:if test="string(notes)"><div class="small"><xsl:value-of select="notes"/></div></xsl:if>
              </td>
              <td><xsl:value-of select="publisher"/></td>
              <td><xsl:value-of select="installedversion"/></td>
              <td><xsl:value-of select="updateversion"/></td>
              <td><xsl:value-of select="minupdateversion"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
