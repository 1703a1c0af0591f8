<?xml version="1.0" encoding="utf-8"?>
<!-- The news tab: every news message of the service, newest first. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="common.xsl"/>
  <xsl:output method="html" indent="no"/>

  <xsl:template match="/servernews">
    <html>
      <xsl:call-template name="head"/>
      <body>
        <xsl:call-template name="body-class"/>
        <h1><xsl:call-template name="text"><xsl:with-param name="id" select="609"/></xsl:call-template></h1>
        <table>
          <tr>
            <th><xsl:call-template name="text"><xsl:with-param name="id" select="633"/></xsl:call-template></th>
            <th><xsl:call-template name="text"><xsl:with-param name="id" select="632"/></xsl:call-template></th>
          </tr>
          <xsl:for-each select="newslist/news">
            <tr>
              <td class="muted"><xsl:value-of select="date"/></td>
              <td>
                <a onclick="window.external.OpenNews({number(id)})">
                  <xsl:attribute name="class">
                    <xsl:choose>
                      <xsl:when test="@new = 'true'">link new</xsl:when>
                      <xsl:otherwise>link</xsl:otherwise>
                    </xsl:choose>
                  </xsl:attribute>
                  <xsl:value-of select="title"/>
                </a>
              </td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
